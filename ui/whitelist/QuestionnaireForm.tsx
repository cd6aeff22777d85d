import { validateAnswers } from '@kestrova/contracts/answers';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { isApiError } from '../api/apiError';
import { scrollWithin } from '../shell/markdown/scrollWithin';
import { showToast } from '../shell/toasts/toastStore';
import { ConfirmDialog } from './ConfirmDialog';
import type { Answers, WhitelistOverview, WhitelistQuestion } from './records';
import { answerProblemsOf, useDraftAutosave, type FieldErrors, type SaveIndicator } from './useDraftAutosave';
import { saveDraft, sendWhitelist, useOverviewWriter } from './whitelistApi';

const fieldClass =
  'w-full rounded-lg border bg-surface px-3 py-2 text-sm text-ink placeholder:text-ink-faint outline-none transition-colors focus:border-accent';

function LengthCounter({ question, value }: { question: WhitelistQuestion; value: string }) {
  const { t } = useTranslation();
  const count = value.trim().length;
  const { minLength: min, maxLength: max } = question;
  const label =
    min !== null && max !== null
      ? t('whitelist.charsRange', { count, min, max })
      : min !== null
        ? t('whitelist.charsMin', { count, min })
        : max !== null
          ? t('whitelist.charsMax', { count, max })
          : t('whitelist.chars', { count });
  const short = min !== null && count > 0 && count < min;
  return <p className={`mt-1 text-right text-xs tabular-nums ${short ? 'text-warning' : 'text-ink-faint'}`}>{label}</p>;
}

function QuestionInput({ question, value, invalid, onChange }: { question: WhitelistQuestion; value: string | string[] | undefined; invalid: boolean; onChange(value: string | string[]): void }) {
  const border = invalid ? 'border-danger' : 'border-line-strong';
  const text = typeof value === 'string' ? value : '';
  const chosen = Array.isArray(value) ? value : [];
  switch (question.type) {
    case 'SHORT_TEXT':
      return (
        <input
          aria-label={question.label}
          className={`${fieldClass} ${border}`}
          value={text}
          maxLength={question.maxLength ?? undefined}
          onChange={(event) => onChange(event.target.value)}
        />
      );
    case 'LONG_TEXT':
      return (
        <>
          <textarea aria-label={question.label} rows={6} className={`${fieldClass} ${border} resize-y`} value={text} onChange={(event) => onChange(event.target.value)} />
          <LengthCounter question={question} value={text} />
        </>
      );
    case 'SINGLE_CHOICE':
    case 'MULTIPLE_CHOICE': {
      const multiple = question.type === 'MULTIPLE_CHOICE';
      return (
        <div role={multiple ? 'group' : 'radiogroup'} aria-label={question.label} className="grid grid-cols-2 gap-2">
          {question.options.map((option) => {
            const checked = multiple ? chosen.includes(option) : text === option;
            const toggle = () => onChange(multiple ? (checked ? chosen.filter((v) => v !== option) : [...chosen, option]) : option);
            return (
              <label
                key={option}
                className={`flex cursor-pointer items-center gap-2.5 rounded-lg border px-3 py-2 text-sm transition-colors ${
                  checked ? 'border-accent bg-accent/10 text-ink' : `${border} text-ink-muted hover:bg-white/[0.03]`
                }`}
              >
                <input type={multiple ? 'checkbox' : 'radio'} name={question.id} checked={checked} onChange={toggle} className="accent-[var(--color-accent)]" />
                {option}
              </label>
            );
          })}
        </div>
      );
    }
  }
}

function SaveState({ indicator }: { indicator: SaveIndicator }) {
  const { t } = useTranslation();
  if (indicator === 'idle') return <span />;
  const text = { saving: t('whitelist.saving'), saved: t('whitelist.saved'), error: t('whitelist.saveError') }[indicator];
  return (
    <span role="status" className={`text-[13px] ${indicator === 'error' ? 'text-danger' : 'text-ink-muted'}`}>
      {text}
    </span>
  );
}

/** The first faulty question in question order, brought to the middle of the view. */
function revealFirst(questions: readonly WhitelistQuestion[], errors: FieldErrors) {
  const first = questions.find((question) => question.id in errors);
  const question = first ? document.getElementById(`q-${first.id}`) : null;
  if (question) scrollWithin(question, 'center');
}

export function QuestionnaireForm({ overview }: { overview: WhitelistOverview }) {
  const { t } = useTranslation();
  const serverId = overview.server.id;
  const writeOverview = useOverviewWriter();
  const draft = useDraftAutosave({
    initial: overview.application?.answers ?? {},
    save: (answers: Answers) => saveDraft(serverId, answers),
    // A draft answer leaves the form as typed; only the cached overview follows.
    onSaved: writeOverview,
  });
  const [confirming, setConfirming] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const questions = overview.questions;

  const showProblems = (problems: FieldErrors) => {
    draft.setErrors(problems);
    showToast({ tone: 'error', title: t('whitelist.fixErrors') });
    revealFirst(questions, problems);
  };

  const askToSubmit = () => {
    const problems = validateAnswers(questions, draft.answers, 'submit');
    if (Object.keys(problems).length > 0) return showProblems(problems);
    setConfirming(true);
  };

  const submit = async () => {
    setSubmitting(true);
    try {
      await draft.saveNow();
      const overviewAfter = await sendWhitelist(serverId, '/submit', 'POST');
      setConfirming(false);
      showToast({ tone: 'success', title: t('whitelist.submitted') });
      writeOverview(overviewAfter);
    } catch (error) {
      setConfirming(false);
      const problems = answerProblemsOf(error);
      if (problems) showProblems(problems);
      else showToast({ tone: 'error', title: isApiError(error) ? error.message : t('common.error') });
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <div>
      <ol className="space-y-4">
        {questions.map((question, index) => {
          const problem = draft.errors[question.id];
          return (
            <li key={question.id} id={`q-${question.id}`} className="rounded-2xl border border-line bg-surface-raised p-5">
              <div className="mb-3 flex items-start gap-3">
                <span className="flex size-7 shrink-0 items-center justify-center rounded-lg bg-accent/15 text-[13px] font-semibold text-accent">{index + 1}</span>
                <div className="min-w-0 flex-1">
                  <p className="font-medium text-ink">{question.label}</p>
                  {question.helpText ? <p className="mt-0.5 text-[13px] text-ink-muted">{question.helpText}</p> : null}
                </div>
                <span className={`shrink-0 text-xs font-medium ${question.required ? 'text-accent' : 'text-ink-faint'}`}>
                  {question.required ? t('whitelist.required') : t('whitelist.optional')}
                </span>
              </div>
              <QuestionInput question={question} value={draft.answers[question.id]} invalid={problem !== undefined} onChange={(value) => draft.edit(question.id, value)} />
              {problem ? (
                <p role="alert" className="mt-1.5 text-[13px] text-danger">
                  {t(`whitelist.errors.${problem.code}`, { limit: problem.limit })}
                </p>
              ) : null}
            </li>
          );
        })}
      </ol>
      {/* Stays in the page's scroll area, so the last question is never under it. */}
      <div className="sticky bottom-0 z-20 pt-2 pb-1">
        <div className="flex w-full items-center justify-between gap-4 rounded-2xl border border-line-strong bg-surface-overlay/95 px-5 py-3 shadow-2xl shadow-black/40 backdrop-blur">
          <SaveState indicator={draft.indicator} />
          <button
            type="button"
            disabled={draft.indicator === 'saving' || submitting}
            onClick={askToSubmit}
            className="h-10 rounded-xl bg-accent px-5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong disabled:opacity-50"
          >
            {t('whitelist.submit')}
          </button>
        </div>
      </div>
      <ConfirmDialog
        open={confirming}
        title={t('whitelist.submit')}
        text={t('whitelist.submitConfirm')}
        confirmLabel={t('whitelist.submit')}
        pending={submitting}
        onConfirm={() => void submit()}
        onClose={() => setConfirming(false)}
      />
    </div>
  );
}
