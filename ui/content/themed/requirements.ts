/** A column of the themed home's system requirements; built in, per language. */
export interface RequirementTier {
  title: string;
  tone: 'neutral' | 'cool' | 'accent';
  items: { label: string; value: string }[];
}

const frenchLabels = ['Processeur', 'Mémoire vive', 'Carte graphique', 'Stockage', 'Système', 'DirectX', 'FPS estimés'] as const;
const englishLabels = ['Processor', 'Memory', 'Graphics card', 'Storage', 'System', 'DirectX', 'Estimated FPS'] as const;

type Values = [string, string, string, string, string, string, string];

function tier(title: string, tone: RequirementTier['tone'], values: Values, labels: readonly string[] = frenchLabels): RequirementTier {
  return { title, tone, items: labels.map((label, index) => ({ label, value: values[index] ?? '' })) };
}

const frenchTiers: readonly RequirementTier[] = [
  tier('Configuration minimale', 'neutral', [
    'Intel Core i5-8400 / AMD Ryzen 5 2600',
    '8 Go de RAM',
    'NVIDIA GTX 1060 / AMD RX 580',
    '30 Go d\'espace disponible',
    'Windows 10 64 bits',
    'Version 11',
    '30–45 FPS',
  ]),
  tier('Configuration recommandée', 'cool', [
    'Intel Core i5-12400F / AMD Ryzen 5 5600',
    '16 Go de RAM',
    'NVIDIA RTX 3060 / AMD RX 6600 XT',
    '30 Go d\'espace sur SSD',
    'Windows 10/11 64 bits',
    'Version 12',
    '60–90 FPS',
  ]),
  tier('Configuration élevée', 'accent', [
    'Intel Core i7-13700F / AMD Ryzen 7 7800X3D',
    '32 Go de RAM',
    'NVIDIA RTX 4070 / AMD RX 7800 XT',
    '30 Go d\'espace sur SSD NVMe',
    'Windows 11 64 bits',
    'Version 12',
    '100–144+ FPS',
  ]),
];

const englishTiers: readonly RequirementTier[] = [
  tier('Minimum', 'neutral', ['Intel Core i5-8400 / AMD Ryzen 5 2600', '8 GB RAM', 'NVIDIA GTX 1060 / AMD RX 580', '30 GB available space', 'Windows 10 64-bit', 'Version 11', '30–45 FPS'], englishLabels),
  tier('Recommended', 'cool', ['Intel Core i5-12400F / AMD Ryzen 5 5600', '16 GB RAM', 'NVIDIA RTX 3060 / AMD RX 6600 XT', '30 GB on an SSD', 'Windows 10/11 64-bit', 'Version 12', '60–90 FPS'], englishLabels),
  tier('High', 'accent', ['Intel Core i7-13700F / AMD Ryzen 7 7800X3D', '32 GB RAM', 'NVIDIA RTX 4070 / AMD RX 7800 XT', '30 GB on an NVMe SSD', 'Windows 11 64-bit', 'Version 12', '100–144+ FPS'], englishLabels),
];

/** The tiers in the interface's language; French for any other. */
export function requirementTiersFor(language: string): readonly RequirementTier[] {
  return language.startsWith('en') ? englishTiers : frenchTiers;
}

