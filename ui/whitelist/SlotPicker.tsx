import { CalendarX } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { dayKey, formatShortDay, formatTime } from '../i18n/formats';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import type { InterviewBooking, InterviewSlot } from './records';
import { useInterviewSlots } from './whitelistApi';
import { useSidewaysWheel } from '../shell/elements/sidewaysWheel';

interface SlotPickerProps {
  serverId: string;
  /** The interview already booked: shown marked on its day, and no slot at its time is offered. */
  current?: Pick<InterviewBooking, 'slotId' | 'startsAt' | 'endsAt' | 'hostName'>;
  confirmLabel: string;
  pending: boolean;
  onConfirm(slot: InterviewSlot): void;
}

/** Slots grouped by day in the community's time zone, in the order received. */
export function groupSlotsByDay(slots: readonly InterviewSlot[]): InterviewSlot[][] {
  const groups = new Map<string, InterviewSlot[]>();
  for (const slot of slots) {
    const key = dayKey(slot.startsAt);
    groups.set(key, [...(groups.get(key) ?? []), slot]);
  }
  return [...groups.values()];
}

/**
 * The slots a booking may move to: another slot at the booked time would only repeat the
 * booking (and use up a change), so it is left out like the booked slot itself.
 */
export function slotsToMoveTo(slots: readonly InterviewSlot[], current: SlotPickerProps['current']): InterviewSlot[] {
  if (!current) return [...slots];
  const bookedAt = Date.parse(current.startsAt);
  return slots.filter((slot) => slot.id !== current.slotId && Date.parse(slot.startsAt) !== bookedAt);
}

/** The line under a slot's time; cut to the button's width, whole on hover. */
function SlotDetail({ text, chosen }: { text: string; chosen: boolean }) {
  return (
    <span title={text} className={`block truncate text-xs ${chosen ? 'text-white/80' : 'text-ink-faint'}`}>
      {text}
    </span>
  );
}

export function SlotPicker({ serverId, current, confirmLabel, pending, onConfirm }: SlotPickerProps) {
  const { t } = useTranslation();
  const slots = useInterviewSlots(serverId);
  const [day, setDay] = useState(0);
  const [chosen, setChosen] = useState<InterviewSlot | null>(null);
  const strip = useSidewaysWheel<HTMLDivElement>();
  if (slots.isPending) return <Skeleton className="h-40 w-full" />;
  if (slots.isError && !slots.data) return <QueryErrorState query={slots} />;
  const marked: InterviewSlot | null = current ? { id: current.slotId, startsAt: current.startsAt, endsAt: current.endsAt, remaining: 0, hostName: current.hostName } : null;
  const offered = slotsToMoveTo(slots.data ?? [], current);
  const days = groupSlotsByDay(marked ? [...offered, marked].sort((a, b) => Date.parse(a.startsAt) - Date.parse(b.startsAt)) : offered);
  if (offered.length === 0) return <EmptyState icon={CalendarX} title={t('whitelist.schedule.noSlots')} />;
  const shown = days[Math.min(day, days.length - 1)] ?? [];
  return (
    <div className="space-y-4">
      <div ref={strip} role="tablist" className="flex gap-2 overflow-x-auto pb-1">
        {days.map((group, index) => (
          <button
            key={group[0]?.id ?? index}
            role="tab"
            type="button"
            aria-selected={group === shown}
            onClick={(event) => {
              // A chip cut off at the strip's edge comes fully into view.
              event.currentTarget.scrollIntoView?.({ block: 'nearest', inline: 'nearest', behavior: 'smooth' });
              setDay(index);
              setChosen(null);
            }}
            className={`shrink-0 rounded-xl border px-3.5 py-2 text-left transition-colors ${
              group === shown ? 'border-accent bg-accent/12 text-ink' : 'border-line text-ink-muted hover:bg-white/[0.04]'
            }`}
          >
            <span className="block text-sm font-semibold first-letter:uppercase">{group[0] ? formatShortDay(group[0].startsAt) : null}</span>
            <span className="block text-xs text-ink-faint">{t('whitelist.schedule.slots', { count: group.filter((slot) => slot !== marked).length })}</span>
          </button>
        ))}
      </div>
      <div className="grid grid-cols-[repeat(auto-fill,minmax(120px,1fr))] gap-2">
        {shown.map((slot) =>
          slot === marked ? (
            <div key="current" aria-current="true" className="rounded-xl border border-dashed border-line-strong px-3 py-2.5 text-center text-ink-muted">
              <span className="block font-display text-[15px] font-semibold tabular-nums">{formatTime(slot.startsAt)}</span>
              <span className="block truncate text-xs">{t('whitelist.schedule.current')}</span>
            </div>
          ) : (
            <button
              key={slot.id}
              type="button"
              aria-pressed={chosen?.id === slot.id}
              onClick={() => setChosen(slot)}
              className={`rounded-xl border px-3 py-2.5 text-center transition-colors ${
                chosen?.id === slot.id ? 'border-accent bg-accent text-white' : 'border-line-strong bg-surface text-ink hover:border-accent/60'
              }`}
            >
              <span className="block font-display text-[15px] font-semibold tabular-nums">{formatTime(slot.startsAt)}</span>
              <SlotDetail text={slot.hostName ? t('whitelist.schedule.with', { name: slot.hostName }) : t('whitelist.schedule.remaining', { count: slot.remaining })} chosen={chosen?.id === slot.id} />
            </button>
          ),
        )}
      </div>
      <div className="flex justify-end">
        <button
          type="button"
          disabled={chosen === null || pending}
          onClick={() => chosen && onConfirm(chosen)}
          className="h-10 rounded-xl bg-accent px-5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong disabled:opacity-50"
        >
          {confirmLabel}
        </button>
      </div>
    </div>
  );
}
