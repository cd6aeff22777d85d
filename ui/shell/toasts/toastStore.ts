import { createStore, useStore } from 'zustand';

export type ToastTone = 'info' | 'success' | 'error';

export interface ToastInput {
  tone: ToastTone;
  title: string;
  description?: string;
  onClick?: () => void;
}

export interface Toast extends ToastInput {
  id: number;
}

export interface ToastState {
  toasts: Toast[];
  push(toast: ToastInput): number;
  dismiss(id: number): void;
}

export const toastLimit = 4;
export const toastLifetimeMs = 5_000;

export function createToastStore() {
  let lastId = 0;
  return createStore<ToastState>()((set) => ({
    toasts: [],
    push(input) {
      lastId += 1;
      const id = lastId;
      set((state) => ({ toasts: [...state.toasts, { ...input, id }].slice(-toastLimit) }));
      setTimeout(() => set((state) => ({ toasts: state.toasts.filter((toast) => toast.id !== id) })), toastLifetimeMs);
      return id;
    },
    dismiss(id) {
      set((state) => ({ toasts: state.toasts.filter((toast) => toast.id !== id) }));
    },
  }));
}

export const toastStore = createToastStore();

/** Shows a toast for 5 s; the newest four stay on screen. */
export function showToast(toast: ToastInput): number {
  return toastStore.getState().push(toast);
}

export function useToasts(): Toast[] {
  return useStore(toastStore, (state) => state.toasts);
}
