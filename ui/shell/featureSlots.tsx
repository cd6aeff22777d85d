import { createContext, useContext } from 'react';

/**
 * Entry points that the frame shows but other features implement (the game
 * account dialog). Absent until the feature registers it.
 */
export interface FeatureSlots {
  openGameAccount?: () => void;
}

export const FeatureSlotsContext = createContext<FeatureSlots>({});

export function useFeatureSlots(): FeatureSlots {
  return useContext(FeatureSlotsContext);
}
