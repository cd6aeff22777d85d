import { createContext, useContext } from 'react';
import { useStore } from 'zustand';
import { updateStore, type UpdateState, type UpdateStore } from './updateStore';

export const UpdateStoreContext = createContext<UpdateStore>(updateStore);

export function useUpdates<T>(select: (state: UpdateState) => T): T {
  return useStore(useContext(UpdateStoreContext), select);
}

export function useUpdateStore(): UpdateStore {
  return useContext(UpdateStoreContext);
}
