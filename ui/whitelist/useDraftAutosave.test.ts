import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Answers, WhitelistOverview } from './records';
import { AUTOSAVE_DELAY_MS, useDraftAutosave } from './useDraftAutosave';

/** A save whose answer the test releases when it wants, recording what each call sent. */
function heldSaves() {
  const sent: Answers[] = [];
  const release: Array<() => void> = [];
  const save = vi.fn((answers: Answers) => {
    sent.push(answers);
    return new Promise<WhitelistOverview>((resolve) => {
      release.push(() => resolve({} as WhitelistOverview));
    });
  });
  return { sent, release, save };
}

function renderDraft() {
  const saves = heldSaves();
  const view = renderHook(() => useDraftAutosave({ initial: {}, save: saves.save, onSaved: () => undefined }));
  const edit = (id: string, value: string) => act(() => view.result.current.edit(id, value));
  const fireAutosave = () => act(() => vi.advanceTimersByTime(AUTOSAVE_DELAY_MS));
  const answerSave = (index: number) =>
    act(async () => {
      const release = saves.release[index];
      if (!release) throw new Error(`save ${index} was never sent`);
      release();
      await Promise.resolve();
    });
  return { view, saves, edit, fireAutosave, answerSave };
}

describe('draft autosave mark', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('does not claim a draft is saved when an edit happened while its save was on its way', async () => {
    const { view, saves, edit, fireAutosave, answerSave } = renderDraft();
    edit('name', 'Lina');
    fireAutosave();
    edit('age', '24'); // typed while the first save is in flight
    await answerSave(0);

    expect(view.result.current.indicator).not.toBe('saved');
    expect(view.result.current.dirty).toBe(true);

    fireAutosave();
    expect(saves.sent[1]).toEqual({ name: 'Lina', age: '24' });
    await answerSave(1);
    expect(view.result.current.indicator).toBe('saved');
    expect(view.result.current.dirty).toBe(false);
  });

  it('takes the mark down as soon as a saved draft is edited again', async () => {
    const { view, edit, fireAutosave, answerSave } = renderDraft();
    edit('name', 'Lina');
    fireAutosave();
    await answerSave(0);
    expect(view.result.current.indicator).toBe('saved');

    edit('name', 'Lina M.');
    expect(view.result.current.indicator).toBe('idle');
    expect(view.result.current.dirty).toBe(true);
  });
});
