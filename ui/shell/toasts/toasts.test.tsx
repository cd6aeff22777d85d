import { act, fireEvent, render, screen } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n/translator';
import { createToastStore, showToast, toastStore } from './toastStore';
import { ToastViewport } from './ToastViewport';

afterEach(() => toastStore.setState({ toasts: [] }));

describe('toast queue', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('numbers toasts from 1 and keeps only the last four', () => {
    const store = createToastStore();
    const ids = ['a', 'b', 'c', 'd', 'e'].map((title) => store.getState().push({ tone: 'info', title }));
    expect(ids).toEqual([1, 2, 3, 4, 5]);
    expect(store.getState().toasts.map((toast) => toast.title)).toEqual(['b', 'c', 'd', 'e']);
  });

  it('removes each toast 5 s after it was pushed', () => {
    const store = createToastStore();
    store.getState().push({ tone: 'success', title: 'first' });
    vi.advanceTimersByTime(2_000);
    store.getState().push({ tone: 'error', title: 'second' });
    vi.advanceTimersByTime(2_999);
    expect(store.getState().toasts).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(store.getState().toasts.map((toast) => toast.title)).toEqual(['second']);
    vi.advanceTimersByTime(2_000);
    expect(store.getState().toasts).toEqual([]);
  });
});

describe('ToastViewport', () => {
  it('runs a clickable body on Enter and removes the toast; the close button only removes', async () => {
    const action = vi.fn();
    render(
      <I18nextProvider i18n={i18n}>
        <ToastViewport />
      </I18nextProvider>,
    );
    act(() => {
      showToast({ tone: 'info', title: 'Nouveau message', description: 'Ouvre le ticket', onClick: action });
      showToast({ tone: 'success', title: 'Cache vidé' });
    });
    expect(screen.getByRole('list')).toHaveAttribute('aria-live', 'polite');
    await act(async () => {
      fireEvent.keyDown(screen.getByRole('button', { name: /Nouveau message/ }), { key: 'Enter' });
    });
    expect(action).toHaveBeenCalledTimes(1);
    expect(toastStore.getState().toasts.map((toast) => toast.title)).toEqual(['Cache vidé']);
    expect(screen.queryByRole('button', { name: /Cache vidé/ })).toBeNull();
    await act(async () => {
      fireEvent.click(screen.getAllByRole('button', { name: 'Fermer' }).at(-1)!);
    });
    expect(toastStore.getState().toasts).toEqual([]);
  });
});
