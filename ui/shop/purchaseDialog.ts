import { createStore, useStore } from 'zustand';
import type { CoinPack } from './records';

export interface PurchaseDialogState {
  /** The pack being bought, or null when the dialog is closed. */
  pack: CoinPack | null;
  waiverTicked: boolean;
  open(pack: CoinPack): void;
  close(): void;
  setWaiverTicked(ticked: boolean): void;
}

/** One dialog for the whole interface; closing it forgets the pack and the waiver tick. */
export function createPurchaseDialogStore() {
  return createStore<PurchaseDialogState>()((set) => ({
    pack: null,
    waiverTicked: false,
    open: (pack) => set({ pack, waiverTicked: false }),
    close: () => set({ pack: null, waiverTicked: false }),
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
