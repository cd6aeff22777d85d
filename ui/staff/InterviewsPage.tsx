import { ChevronLeft, ChevronRight, MapPin, Trash2 } from 'lucide-react';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { isApiError } from '../api/apiError';
import { queryKeys } from '../api/queryKeys';
import { dayKey, formatShortDate, formatShortDay, formatTime } from '../i18n/formats';
import { Avatar } from '../shell/elements/Avatar';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { showToast } from '../shell/toasts/toastStore';
import { SegmentedToggle, selectClass } from './ApplicationsDesk';
import { BookingBadge, bookingBorder } from './CustomsBadges';
import { addSlotRule, removeSlotRule, useCustomsInterviews, useCustomsServers, useCustomsWrite, useSlotRules, type CustomsInterview, type SlotRule, type SlotRuleRequest } from './customsApi';

const DAY = 86_400_000;

/** Monday 00:00, local time, of the week holding the instant. */
export function weekStartOf(instant: number): Date {
  const day = new Date(instant);
  day.setHours(0, 0, 0, 0);
  day.setDate(day.getDate() - ((day.getDay() + 6) % 7));
  return day;
}

function addLocalDays(start: Date, days: number): Date {
  const next = new Date(start);
  next.setDate(next.getDate() + days);
  return next;
}

function groupByDay(interviews: readonly CustomsInterview[]): CustomsInterview[][] {
  const groups = new Map<string, CustomsInterview[]>();
  for (const interview of interviews) groups.set(dayKey(interview.startsAt), [...(groups.get(dayKey(interview.startsAt)) ?? []), interview]);
  return [...groups.values()];
}

function InterviewRow({ interview }: { interview: CustomsInterview }) {
  const { t } = useTranslation();
  return (
    <Link
      to={`/customs/applications/${encodeURIComponent(interview.applicationId)}`}
      title={t('customs.open')}
      className="flex items-center gap-3 rounded-xl border border-line bg-surface-raised px-4 py-2.5 transition-colors hover:border-line-strong"
    >
      <span className="w-[4.5rem] shrink-0 whitespace-nowrap font-display text-[15px] font-semibold text-ink tabular-nums">{formatTime(interview.startsAt)}</span>
      <Avatar name={interview.user.displayName} image={interview.user.avatarUrl} size={32} />
      <span className="min-w-0 flex-1">
        <span title={interview.user.displayName} className="block truncate text-sm font-medium text-ink">{interview.user.displayName}</span>
        <span title={[interview.serverName, interview.location, interview.hostName].filter(Boolean).join(' · ')} className="flex items-center gap-1 truncate text-xs text-ink-faint">
          {interview.serverName}
          {interview.location ? (
            <>
              {' · '}
              <MapPin aria-hidden className="size-3" />
              {interview.location}
            </>
          ) : null}
          {interview.hostName ? ` · ${interview.hostName}` : null}
        </span>
      </span>
      <BookingBadge status={interview.status} />
    </Link>
  );
}

function CalendarView({ weekStart, interviews }: { weekStart: Date; interviews: readonly CustomsInterview[] }) {
  const { t } = useTranslation();
  const today = dayKey(Date.now());
  const days = Array.from({ length: 7 }, (_, index) => addLocalDays(weekStart, index));
  return (
    <div className="grid grid-cols-7 gap-2">
      {days.map((day) => {
        const key = dayKey(day);
        return (
          <div key={key} className={`min-h-40 space-y-1.5 rounded-xl border p-2 ${key === today ? 'border-accent' : 'border-line'}`}>
            <p className="text-center text-xs font-semibold text-ink-muted first-letter:uppercase">{formatShortDay(day)}</p>
            {interviews
              .filter((interview) => dayKey(interview.startsAt) === key)
              .map((interview) => (
                <Link
                  key={interview.bookingId}
                  to={`/customs/applications/${encodeURIComponent(interview.applicationId)}`}
                  title={`${t('customs.open')} — ${t(`customs.booking.${interview.status}`)}`}
                  className={`block rounded-md border-l-[3px] bg-white/[0.04] px-2 py-1 text-xs hover:bg-white/[0.08] ${bookingBorder[interview.status]}`}
                >
                  <span className="block font-semibold text-ink tabular-nums">{formatTime(interview.startsAt)}</span>
                  <span title={interview.user.displayName} className="block truncate text-ink-muted">{interview.user.displayName}</span>
                </Link>
              ))}
          </div>
        );
      })}
    </div>
  );
}

function ruleDay(rule: SlotRule, weekdays: readonly string[], t: (key: string, values?: Record<string, unknown>) => string): string {
  return rule.date ? formatShortDay(`${rule.date}T12:00:00Z`) : t('customs.availability.every', { day: weekdays[rule.weekday] ?? '' });
}

/** One of the officer's rules; its remove button sends one request however often it is pressed. */
function RuleLine({ rule, day }: { rule: SlotRule; day: string }) {
  const { t } = useTranslation();
  const remove = useCustomsWrite(removeSlotRule, queryKeys.customs.slotRules());
  // The button's disabled state lands a render later than a quick second click.
  const sending = useRef(false);
  const onRemove = () => {
    if (sending.current) return;
    sending.current = true;
    remove.mutate(rule.id, {
      onError: (error) => showToast({ tone: 'error', title: isApiError(error) ? error.message : t('common.error') }),
      onSettled: () => {
        sending.current = false;
      },
    });
  };
  return (
    <li className="flex items-center gap-3 py-2 text-sm">
      <span className="min-w-0 flex-1 text-ink">
        {day}
        <span className="text-ink-muted tabular-nums">{` ${rule.startTime} – ${rule.endTime}`}</span>
        <span className="text-ink-faint">{` · ${rule.serverName}`}</span>
      </span>
      <button
        type="button"
        aria-label={t('customs.availability.remove')}
        title={t('customs.availability.remove')}
        disabled={remove.isPending}
        onClick={onRemove}
        className="rounded-lg p-1.5 text-ink-faint hover:bg-danger/10 hover:text-danger disabled:pointer-events-none disabled:opacity-40"
      >
        <Trash2 aria-hidden className="size-4" />
      </button>
    </li>
  );
}

function Availability() {
  const { t } = useTranslation();
  const weekdays = t('customs.weekdays', { returnObjects: true }) as unknown as string[];
  const servers = useCustomsServers();
  const rules = useSlotRules();
  const [serverId, setServerId] = useState<string | null>(null);
  const [kind, setKind] = useState<'once' | 'weekly'>('once');
  const [date, setDate] = useState(() => new Date(Date.now() + DAY).toISOString().slice(0, 10));
  const [weekday, setWeekday] = useState(0);
  const [from, setFrom] = useState('20:00');
  const [to, setTo] = useState('22:00');
  const add = useCustomsWrite(addSlotRule, queryKeys.customs.slotRules());
  const chosenServer = serverId ?? servers.data?.[0]?.id ?? null;

  const submit = () => {
    if (!chosenServer) return;
    const rule: SlotRuleRequest = { serverId: chosenServer, startTime: from, endTime: to, ...(kind === 'once' ? { date } : { weekday }) };
    add.mutate(rule, {
      onSuccess: () => showToast({ tone: 'success', title: t('customs.availability.added') }),
      onError: (error) => showToast({ tone: 'error', title: isApiError(error) ? error.message : t('common.error') }),
    });
  };
  const label = 'flex flex-col gap-1 text-[13px] text-ink-muted';
  return (
    <section className="space-y-4 rounded-2xl border border-line bg-surface-raised p-5">
      <div>
        <h2 className="font-display text-base font-semibold text-ink">{t('customs.availability.title')}</h2>
        <p className="text-[13px] text-ink-muted">{t('customs.availability.hint')}</p>
      </div>
      <div className="flex flex-wrap items-end gap-3">
        {(servers.data?.length ?? 0) > 1 ? (
          <label className={label}>
            {t('customs.availability.server')}
            <select value={chosenServer ?? ''} onChange={(event) => setServerId(event.target.value)} className={selectClass}>
              {servers.data?.map((server) => (
                <option key={server.id} value={server.id}>
                  {server.name}
                </option>
              ))}
            </select>
          </label>
        ) : null}
        <div className={label}>
          {t('customs.availability.kind')}
          <SegmentedToggle<'once' | 'weekly'> value={kind} options={[['once', t('customs.availability.once')], ['weekly', t('customs.availability.weekly')]]} onChange={setKind} />
        </div>
        {kind === 'once' ? (
          <label className={label}>
            {t('customs.availability.date')}
            <input type="date" value={date} onChange={(event) => setDate(event.target.value)} className={selectClass} />
          </label>
        ) : (
          <label className={label}>
            {t('customs.availability.weekday')}
            <select value={weekday} onChange={(event) => setWeekday(Number(event.target.value))} className={selectClass}>
              {weekdays.map((name, index) => (
                <option key={name} value={index}>
                  {name}
                </option>
              ))}
            </select>
          </label>
        )}
        <label className={label}>
          {t('customs.availability.from')}
          <input type="time" value={from} onChange={(event) => setFrom(event.target.value)} className={selectClass} />
        </label>
        <label className={label}>
          {t('customs.availability.to')}
          <input type="time" value={to} onChange={(event) => setTo(event.target.value)} className={selectClass} />
        </label>
        <button type="button" disabled={!chosenServer || add.isPending} onClick={submit} className="h-9 rounded-lg bg-accent px-4 text-sm font-semibold text-white hover:bg-accent-strong disabled:opacity-50">
          {t('customs.availability.add')}
        </button>
      </div>
      {rules.isPending ? (
        <Skeleton className="h-16 w-full" />
      ) : rules.isError && !rules.data ? (
        <QueryErrorState query={rules} />
      ) : (rules.data ?? []).length > 0 ? (
        <ul className="divide-y divide-line">
          {(rules.data ?? []).map((rule) => (
            <RuleLine key={rule.id} rule={rule} day={ruleDay(rule, weekdays, t)} />
          ))}
        </ul>
      ) : (
        <p className="text-sm text-ink-muted">{t('customs.availability.empty')}</p>
      )}
    </section>
  );
}

export function InterviewsPage() {
  const { t } = useTranslation();
  const [weekStart, setWeekStart] = useState(() => weekStartOf(Date.now()));
  const [view, setView] = useState<'list' | 'calendar'>('list');
  const from = weekStart.toISOString();
  const to = addLocalDays(weekStart, 7).toISOString();
  const interviews = useCustomsInterviews(from, to);
  const iconButton = 'flex size-8 items-center justify-center rounded-lg border border-line text-ink-muted hover:bg-white/[0.05] hover:text-ink';
  return (
    <>
      <PageHeader title={t('customs.interviews')} />
      <div className="min-h-0 flex-1 space-y-5 overflow-y-auto px-8 pt-6 pb-10">
        <div className="flex flex-wrap items-center gap-2">
          <button type="button" aria-label={t('customs.previousWeek')} onClick={() => setWeekStart(addLocalDays(weekStart, -7))} className={iconButton}>
            <ChevronLeft aria-hidden className="size-4" />
          </button>
          <p className="min-w-40 text-center text-sm font-semibold text-ink">{t('customs.week', { date: formatShortDate(weekStart) })}</p>
          <button type="button" aria-label={t('customs.nextWeek')} onClick={() => setWeekStart(addLocalDays(weekStart, 7))} className={iconButton}>
            <ChevronRight aria-hidden className="size-4" />
          </button>
          <button type="button" onClick={() => setWeekStart(weekStartOf(Date.now()))} className="h-8 rounded-lg border border-line px-3 text-[13px] font-medium text-ink-muted hover:text-ink">
            {t('customs.today')}
          </button>
          <div className="ml-auto">
            <SegmentedToggle<'list' | 'calendar'> value={view} options={[['list', t('customs.list')], ['calendar', t('customs.calendar')]]} onChange={setView} />
          </div>
        </div>
        {interviews.isPending ? (
          <Skeleton className="h-48 w-full" />
        ) : interviews.isError && !interviews.data ? (
          <QueryErrorState query={interviews} />
        ) : view === 'calendar' ? (
          <CalendarView weekStart={weekStart} interviews={interviews.data ?? []} />
        ) : (interviews.data ?? []).length === 0 ? (
          <EmptyState title={t('customs.noInterviews')} />
        ) : (
          <div className="space-y-4">
            {groupByDay(interviews.data ?? []).map((group) => (
              <section key={group[0]?.bookingId} className="space-y-2">
                <h3 className="text-[13px] font-semibold text-ink-muted first-letter:uppercase">{group[0] ? formatShortDay(group[0].startsAt) : null}</h3>
                {group.map((interview) => (
                  <InterviewRow key={interview.bookingId} interview={interview} />
                ))}
              </section>
            ))}
          </div>
        )}
        <Availability />
      </div>
    </>
  );
}
