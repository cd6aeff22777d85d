import type { LaunchInstruction } from '@kestrova/contracts';
import type { PackLayout, ServerRecord } from '../model.ts';
import { USER_IDS } from './users.ts';

const STEAM_APP = 1841660;

function steamLaunch(address: string): LaunchInstruction {
  return { method: 'PROTOCOL_URL', url: `steam://run/${STEAM_APP}//--connect%20${encodeURIComponent(address)}/` };
}

const KB = 1024;

/** The themed server's main pack: nested folders, spaces, accents, a "+" and an empty file. */
function originCore(factor: number): PackLayout {
  const s = (bytes: number) => Math.max(1, Math.round(bytes * factor));
  const files = [
    { path: 'Assets.toml', size: 0 },
    { path: 'Maps/Centre-ville/Place du marché.umap', size: s(180 * KB) },
    { path: 'Maps/Centre-ville/Quai des brumes.umap', size: s(150 * KB) },
    { path: 'Maps/Port/Entrepôt n°4.umap', size: s(120 * KB) },
    { path: 'Maps/Port/Phare.umap', size: s(96 * KB) },
    { path: 'Textures/Façades/brique rouge.png', size: s(64 * KB) },
    { path: 'Textures/Façades/pierre de taille.png', size: s(72 * KB) },
    { path: 'Textures/Façades/crépi ocre.png', size: s(48 * KB) },
    { path: 'Textures/Sols/pavés anciens.png', size: s(80 * KB) },
    { path: 'Textures/Sols/asphalte mouillé.png', size: s(88 * KB) },
    { path: 'Textures/Enseignes/Café de la Gare.png', size: s(24 * KB) },
    { path: 'Textures/Enseignes/Boulangerie Étienne.png', size: s(20 * KB) },
    { path: 'Audio/Radio+FM.ogg', size: s(140 * KB) },
    { path: 'Audio/Ambiance/marché du dimanche.ogg', size: s(110 * KB) },
    { path: 'Audio/Ambiance/pluie sur les toits.ogg', size: s(100 * KB) },
    { path: 'Audio/Sirènes/police.ogg', size: s(36 * KB) },
    { path: 'Audio/Sirènes/pompiers.ogg', size: s(38 * KB) },
    { path: 'Modèles/Véhicules/berline.glb', size: s(160 * KB) },
    { path: 'Modèles/Véhicules/utilitaire.glb', size: s(140 * KB) },
    { path: 'Modèles/Mobilier/banc public.glb', size: s(18 * KB) },
    { path: 'Modèles/Mobilier/lampadaire.glb', size: s(14 * KB) },
    { path: 'Scripts/Client/index.lua', size: s(6 * KB) },
    { path: 'Scripts/Client/interface.lua', size: s(9 * KB) },
    { path: 'Scripts/Shared/config.lua', size: s(3 * KB) },
    { path: 'Scripts/Shared/métiers.lua', size: s(5 * KB) },
    { path: 'Données/vide.txt', size: 0 },
    { path: 'Données/prix (2026).json', size: s(4 * KB) },
    { path: 'Polices/Sora Variable.ttf', size: s(56 * KB) },
    { path: 'LISEZ-MOI.txt', size: s(2 * KB) },
  ];
  return { name: 'origin-core', files };
}

function originVehicles(factor: number): PackLayout {
  const names = ['Citadine', 'Break familial', 'Fourgon de livraison', 'Moto 125', 'Taxi parisien', 'Ambulance', 'Dépanneuse', 'Bus municipal'];
  const files = [{ path: 'Assets.toml', size: 0 }];
  names.forEach((name, index) => {
    files.push({ path: `Véhicules/${name}/modèle.glb`, size: Math.max(1, Math.round((40 + index * 9) * KB * factor)) });
    files.push({ path: `Véhicules/${name}/peinture.png`, size: Math.max(1, Math.round((12 + index * 3) * KB * factor)) });
  });
  return { name: 'origin-vehicles', files };
}

/** A pack of a few hundred small files, to exercise the check phase and concurrent downloads. */
function horizonMaps(factor: number): PackLayout {
  const districts = ['Nord', 'Sud', 'Est', 'Ouest', 'Centre', 'Vieux Port'];
  const files = [{ path: 'Assets.toml', size: 0 }];
  for (let index = 0; index < 300; index += 1) {
    const district = districts[index % districts.length];
    const tile = String(index).padStart(3, '0');
    files.push({ path: `Tuiles/${district}/tuile_${tile}.bin`, size: Math.max(1, Math.round((1 + (index * 7) % 4) * KB * factor)) });
  }
  return { name: 'horizon-maps', files };
}

function solsticeBase(factor: number): PackLayout {
  return {
    name: 'solstice-base',
    files: [
      { path: 'Assets.toml', size: 0 },
      { path: 'Cartes/Île du Solstice.umap', size: Math.max(1, Math.round(90 * KB * factor)) },
      { path: 'Sons/vagues.ogg', size: Math.max(1, Math.round(30 * KB * factor)) },
    ],
  };
}

const ORIGIN_DESCRIPTION = `# Bienvenue sur Origin RP

Origin est le serveur **historique** de la communauté Kestrova : une ville portuaire inspirée de la
France des années 2020, où chaque personnage a une histoire.

## Ce qui t'attend

| Activité | Disponible | Remarque |
|---|---|---|
| Métiers légaux | Oui | police, secours, commerce, transport |
| Organisations | Sur dossier | après trois semaines de jeu |
| Immobilier | Oui | agences en ville |

- [x] Économie réaliste
- [x] Radio et téléphone en jeu
- [ ] Saison 3 (bientôt)

Lis le [règlement](#reglement) et passe la whitelist pour nous rejoindre. Plus d'infos sur
https://kestrova.example/origin.

## Règlement

Le règlement complet est disponible dans l'onglet ~~Forum~~ **Règlement** du launcher.
`;

export function seedServers(packSizeFactor: number): ServerRecord[] {
  const base = {
    tagline: null,
    bannerUrl: null,
    logoUrl: null,
    maintenanceMessage: null,
    isPrivate: false,
    members: [] as string[],
    hidden: false,
    description: null,
    packs: [] as PackLayout[],
  };
  return [
    {
      ...base,
      id: 'srv-origin',
      slug: 'origin',
      name: 'Origin RP',
      tagline: 'La ville portuaire où tout a commencé',
      accessType: 'WHITELIST',
      status: 'ONLINE',
      playersOnline: 87,
      playersMax: 128,
      description: ORIGIN_DESCRIPTION,
      launch: steamLaunch('203.0.113.10:7777'),
      packs: [originCore(packSizeFactor), originVehicles(packSizeFactor)],
    },
    {
      ...base,
      id: 'srv-horizon',
      slug: 'horizon',
      name: 'Horizon',
      tagline: 'Accès libre, nouvelle carte chaque saison',
      accessType: 'FREE_ACCESS',
      status: 'ONLINE',
      playersOnline: 23,
      playersMax: 64,
      description: 'Serveur **en accès libre** : accepte le règlement et lance-toi.',
      launch: steamLaunch('203.0.113.11:7777'),
      packs: [horizonMaps(packSizeFactor)],
    },
    {
      ...base,
      id: 'srv-atlas',
      slug: 'atlas',
      name: 'Atlas',
      tagline: 'Serveur de test, lancé par exécutable',
      accessType: 'FREE_ACCESS',
      status: 'ONLINE',
      playersOnline: 4,
      playersMax: 32,
      launch: { method: 'EXECUTABLE', target: 'NanosWorld.exe', args: ['--connect', '203.0.113.12:7777'] },
    },
    {
      ...base,
      id: 'srv-nova',
      slug: 'nova',
      name: 'Nova Legacy',
      tagline: 'Science-fiction sur whitelist',
      accessType: 'WHITELIST',
      status: 'ONLINE',
      playersOnline: 41,
      playersMax: 100,
      launch: steamLaunch('203.0.113.13:7777'),
    },
    {
      ...base,
      id: 'srv-solstice',
      slug: 'solstice',
      name: 'Solstice',
      tagline: 'Survie insulaire',
      accessType: 'WHITELIST',
      status: 'ONLINE',
      playersOnline: 12,
      playersMax: 48,
      launch: steamLaunch('203.0.113.14:7777'),
      packs: [solsticeBase(packSizeFactor)],
    },
    {
      ...base,
      id: 'srv-meridien',
      slug: 'meridien',
      name: 'Méridien',
      tagline: 'Western au long cours',
      accessType: 'WHITELIST',
      status: 'ONLINE',
      playersOnline: 30,
      playersMax: 64,
      launch: steamLaunch('203.0.113.15:7777'),
    },
    {
      ...base,
      id: 'srv-equinoxe',
      slug: 'equinoxe',
      name: 'Équinoxe',
      tagline: 'Politique et intrigues',
      accessType: 'WHITELIST',
      status: 'ONLINE',
      playersOnline: 18,
      playersMax: 64,
      launch: steamLaunch('203.0.113.16:7777'),
    },
    {
      ...base,
      id: 'srv-cendres',
      slug: 'cendres',
      name: 'Cendres',
      tagline: 'Post-apocalyptique exigeant',
      accessType: 'WHITELIST',
      status: 'ONLINE',
      playersOnline: 55,
      playersMax: 80,
      launch: steamLaunch('203.0.113.17:7777'),
    },
    {
      ...base,
      id: 'srv-brume',
      slug: 'brume',
      name: 'Brume',
      tagline: 'Polar dans une ville sans soleil',
      accessType: 'FREE_ACCESS',
      status: 'MAINTENANCE',
      maintenanceMessage: 'Migration de la base de données, retour prévu vers 21 h.',
      playersOnline: 0,
      playersMax: 64,
      launch: steamLaunch('203.0.113.18:7777'),
    },
    {
      ...base,
      id: 'srv-vertige',
      slug: 'vertige',
      name: 'Vertige',
      tagline: null,
      accessType: 'FREE_ACCESS',
      status: 'MAINTENANCE',
      playersOnline: 0,
      playersMax: 32,
      launch: steamLaunch('203.0.113.19:7777'),
    },
    {
      ...base,
      id: 'srv-relique',
      slug: 'relique',
      name: 'Relique',
      tagline: 'Ancien serveur, en sommeil',
      accessType: 'FREE_ACCESS',
      status: 'OFFLINE',
      playersOnline: 0,
      playersMax: 64,
      launch: steamLaunch('203.0.113.20:7777'),
    },
    {
      ...base,
      id: 'srv-coulisses',
      slug: 'coulisses',
      name: 'Coulisses',
      tagline: "Serveur d'essai réservé aux invités",
      accessType: 'FREE_ACCESS',
      status: 'ONLINE',
      playersOnline: 2,
      playersMax: 16,
      isPrivate: true,
      members: [USER_IDS.player, USER_IDS.admin],
      launch: steamLaunch('203.0.113.21:7777'),
    },
    {
      ...base,
      id: 'srv-prototype',
      slug: 'prototype',
      name: 'Prototype',
      tagline: 'Pas encore annoncé',
      accessType: 'FREE_ACCESS',
      status: 'ONLINE',
      playersOnline: 0,
      playersMax: 8,
      hidden: true,
      launch: steamLaunch('203.0.113.22:7777'),
    },
  ];
}
