import { createStore, useStore } from 'zustand';
import type { CoinPack } from './records';

export interface PurchaseDialogState {
  /** The pack being bought, or null when the dialog is closed. */
  pack: CoinPack | null;
  waiverTicked: boolean;
  /** Names this purchase to the service, so a repeated checkout gives back the same order. */
  requestKey: string;
  open(pack: CoinPack): void;
  close(): void;
  setWaiverTicked(ticked: boolean): void;
}

function newRequestKey(): string {
  return Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** One dialog for the whole interface; closing it forgets the pack and the waiver tick. */
export function createPurchaseDialogStore() {
  return createStore<PurchaseDialogState>()((set) => ({
    pack: null,
    waiverTicked: false,
    requestKey: '',
    open: (pack) => set({ pack, waiverTicked: false, requestKey: newRequestKey() }),
    close: () => set({ pack: null, waiverTicked: false, requestKey: '' }),
    setWaiverTicked: (waiverTicked) => set({ waiverTicked }),
  }));
}

export const purchaseDialog = createPurchaseDialogStore();

export function usePurchaseDialog<T>(select: (state: PurchaseDialogState) => T): T {
  return useStore(purchaseDialog, select);
}

/** Opens the purchase dialog for a pack (pack cards, the featured banner, themed tiles). */
export function openPurchase(pack: CoinPack): void {
  purchaseDialog.getState().open(pack);
}
