import { useCallback, useEffect, useRef, useState } from 'react';
import type { AnswerProblem } from '@kestrova/contracts/answers';
import { isApiError } from '../api/apiError';
import type { Answers, WhitelistOverview } from './records';

export type SaveIndicator = 'idle' | 'saving' | 'saved' | 'error';
export type FieldErrors = Record<string, AnswerProblem>;

export const AUTOSAVE_DELAY_MS = 800;

interface DraftOptions {
  initial: Answers;
  save(answers: Answers): Promise<WhitelistOverview>;
  onSaved(overview: WhitelistOverview): void;
}

/** The details of an `invalid_answers` refusal, or null for any other failure. */
export function answerProblemsOf(error: unknown): FieldErrors | null {
  if (!isApiError(error) || error.code !== 'invalid_answers') return null;
  return typeof error.details === 'object' && error.details !== null ? (error.details as FieldErrors) : {};
}

/**
 * The answers being typed and their autosave: each edit restarts the delay, a save sends the
 * whole map. What was typed stays in the form whatever the save gives; a failed save keeps the
 * dirty mark so the next edit tries again.
 */
export function useDraftAutosave({ initial, save, onSaved }: DraftOptions) {
  const [answers, setAnswers] = useState<Answers>(initial);
  const [errors, setErrors] = useState<FieldErrors>({});
  const [indicator, setIndicator] = useState<SaveIndicator>('idle');
  const [dirty, setDirty] = useState(false);
  const latest = useRef(answers);
  const edits = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const callbacks = useRef({ save, onSaved });
  callbacks.current = { save, onSaved };

  const cancelPending = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  /** Sends the current answers now; resolves true when the service kept them. */
  const saveNow = useCallback(async (): Promise<boolean> => {
    cancelPending();
    const sentAt = edits.current;
    setIndicator('saving');
    try {
      const overview = await callbacks.current.save(latest.current);
      // An edit made while the save ran is still unsaved: the mark waits for the save that carries it.
      if (edits.current === sentAt) {
        setIndicator('saved');
        setDirty(false);
      }
      callbacks.current.onSaved(overview);
      return true;
    } catch (error) {
      setIndicator('error');
      const problems = answerProblemsOf(error);
      if (problems) setErrors(problems);
      throw error;
    }
  }, [cancelPending]);

  const edit = useCallback(
    (questionId: string, value: string | string[]) => {
      latest.current = { ...latest.current, [questionId]: value };
      edits.current += 1;
      setAnswers(latest.current);
      setDirty(true);
      // "Saved" would now be untrue until the next save lands.
      setIndicator((current) => (current === 'saved' ? 'idle' : current));
      setErrors((current) => {
        if (!(questionId in current)) return current;
        const { [questionId]: _removed, ...rest } = current;
        return rest;
      });
      cancelPending();
      timer.current = setTimeout(() => void saveNow().catch(() => undefined), AUTOSAVE_DELAY_MS);
    },
    [cancelPending, saveNow],
  );

  useEffect(() => cancelPending, [cancelPending]);

  return { answers, errors, setErrors, indicator, dirty, edit, saveNow, cancelPending };
}
