import type { PatchNoteTag } from '@kestrova/contracts';
import { offsetIso } from './time.ts';
import { USER_IDS } from './users.ts';

/** A published note as the service keeps it; the server's name and the reader's flag are added when answered. */
export interface PatchNoteRecord {
  id: string;
  slug: string;
  title: string;
  version: string | null;
  summary: string | null;
  /** A path is resolved against the service's public origin when answered. */
  coverUrl: string | null;
  tags: PatchNoteTag[];
  serverId: string | null;
  publishedAt: string;
  /** Markdown; image paths starting with "/media/" are resolved like the cover. */
  content: string;
}

const ORIGIN_2_4 = `La **mise à jour 2.4** est en ligne. Elle apporte deux nouveaux métiers, une radio
entièrement retravaillée et une longue liste de corrections.

![Les quais au petit matin](/media/covers/origin-docks.svg)

## Sommaire

- [Métiers](#métiers)
- [Radio](#radio)
- [Corrections](#corrections-2)

## Métiers

### Docker

Charge et décharge les cargos du port. Le salaire dépend du tonnage déplacé.

### Corrections

- Le casque de chantier ne disparaît plus en entrant dans un véhicule.
- Les caisses ne traversent plus le quai n°4.

## Radio

| Fréquence | Usage | Accès |
|---|---|---|
| 101.1 | Police | Agents en service |
| 102.4 | Secours | Pompiers, SAMU |
| 88.0 | Libre | Tout le monde |

1. Ouvre la radio avec **F7**.
2. Choisis une fréquence avec la molette.
3. Parle avec **Alt**.

### Corrections

- Le grésillement ne reste plus actif après la coupure.
- ~~Le volume est remis à zéro à chaque reconnexion~~ : réglé.

## Corrections

- [x] Les portes du commissariat se verrouillent correctement.
- [x] Le distributeur de la gare rend la monnaie.
- [ ] Le phare clignote trop vite (prochain correctif).

Merci à toutes et à tous pour vos retours sur le forum : https://kestrova.example/forum.
`;

const ORIGIN_2_3_1 = `Correctif rapide après la 2.3.

## Corrections

- Les voitures de location ne restent plus bloquées au garage.
- L'inventaire ne se vide plus après une déconnexion pendant un transfert.
- Les prix de la boulangerie Étienne sont de nouveau affichés.
`;

const ORIGIN_CARNAVAL = `Le **carnaval du port** revient le week-end prochain !

![Affiche du carnaval](/media/covers/origin-carnaval.svg)

## Programme

| Jour | Heure | Activité |
|---|---|---|
| Samedi | 20 h 00 | Défilé des chars sur le quai |
| Samedi | 22 h 30 | Concert au phare |
| Dimanche | 15 h 00 | Course de bateaux |

## Récompenses

- Un costume exclusif pour chaque participant au défilé.
- 500 KCoins pour l'équipage gagnant de la course.
`;

const ORIGIN_2_3 = `## Nouveautés

- Nouveau quartier : **les Docks**.
- Agences immobilières en ville.

## Corrections

- Divers correctifs de collisions sur la place du marché.
`;

const ORIGIN_ECONOMY = `Les salaires et les prix ont été revus après un mois d'observation.

| Métier | Avant | Après |
|---|---|---|
| Livreur | 45 $/h | 52 $/h |
| Mécanicien | 60 $/h | 58 $/h |
| Docker | — | 55 $/h |
`;

const HORIZON_SEASON = `## Saison 4 : les Plaines

Une carte entièrement nouvelle, avec trois villages et une voie ferrée.

- Nouvelle carte **Plaines du Nord**.
- Les anciennes propriétés sont remboursées en KCoins.
`;

const HORIZON_FIX = `## Corrections

- Le train ne s'arrête plus au milieu du pont.
- Les graines plantées avant un redémarrage poussent de nouveau.
`;

const SOLSTICE_BALANCE = `## Équilibrage de la survie

- La faim baisse 20 % moins vite.
- Les tempêtes durent au plus dix minutes.
`;

const LAUNCHER_0_6_2 = `Nouvelle version du launcher.

## Nouveautés

- Les patch notes ont leur propre page, avec des filtres par serveur.
- L'accueil rassemble tes serveurs, les dernières notes et les packs.

## Technique

- Téléchargements des ressources plus rapides sur les petits fichiers.
- Démarrage plus léger.
`;

const LAUNCHER_0_6_1 = `## Corrections

- La fenêtre retrouve sa position au démarrage.
- L'icône de la barre des tâches ne disparaît plus après une mise en veille.
`;

const LAUNCHER_0_6_0 = `## Nouveautés

- Notifications du système pour les réponses aux tickets.
- Démarrage avec la session.
`;

interface Draft extends Omit<PatchNoteRecord, 'id' | 'publishedAt'> {
  hoursAgo: number;
}

const drafts: Draft[] = [
  {
    slug: 'origin-2-4',
    title: 'Mise à jour 2.4 : métiers et radio',
    version: '2.4',
    summary: 'Deux nouveaux métiers au port, une radio retravaillée et une trentaine de corrections.',
    coverUrl: '/media/covers/origin-harbour.svg',
    tags: ['FEATURE', 'CONTENT', 'FIX'],
    serverId: 'srv-origin',
    content: ORIGIN_2_4,
    hoursAgo: 5,
  },
  {
    slug: 'launcher-0-6-2',
    title: 'Launcher 0.6.2',
    version: '0.6.2',
    summary: 'Une page pour les patch notes, un nouvel accueil et des téléchargements plus rapides.',
    coverUrl: null,
    tags: ['FEATURE', 'TECHNICAL'],
    serverId: null,
    content: LAUNCHER_0_6_2,
    hoursAgo: 26,
  },
  {
    slug: 'origin-carnaval',
    title: 'Carnaval du port',
    version: null,
    summary: 'Défilé, concert au phare et course de bateaux le week-end prochain.',
    coverUrl: '/media/covers/origin-carnaval.svg',
    tags: ['EVENT'],
    serverId: 'srv-origin',
    content: ORIGIN_CARNAVAL,
    hoursAgo: 50,
  },
  {
    slug: 'horizon-saison-4',
    title: 'Saison 4 : les Plaines',
    version: 'S4',
    summary: 'Nouvelle carte, trois villages et une voie ferrée.',
    coverUrl: '/media/covers/horizon-plains.svg',
    tags: ['CONTENT', 'EVENT'],
    serverId: 'srv-horizon',
    content: HORIZON_SEASON,
    hoursAgo: 72,
  },
  {
    slug: 'origin-2-3-1',
    title: 'Correctifs 2.3.1',
    version: '2.3.1',
    summary: 'Voitures de location, inventaire et prix de la boulangerie.',
    coverUrl: null,
    tags: ['FIX'],
    serverId: 'srv-origin',
    content: ORIGIN_2_3_1,
    hoursAgo: 120,
  },
  {
    slug: 'solstice-survie',
    title: 'Équilibrage de la survie',
    version: null,
    summary: null,
    coverUrl: null,
    tags: ['BALANCE'],
    serverId: 'srv-solstice',
    content: SOLSTICE_BALANCE,
    hoursAgo: 150,
  },
  {
    slug: 'horizon-correctifs-train',
    title: 'Correctifs du train',
    version: 'S3.9',
    summary: 'Le train ne s’arrête plus au milieu du pont.',
    coverUrl: null,
    tags: ['FIX'],
    serverId: 'srv-horizon',
    content: HORIZON_FIX,
    hoursAgo: 200,
  },
  {
    slug: 'launcher-0-6-1',
    title: 'Launcher 0.6.1',
    version: '0.6.1',
    summary: 'Position de la fenêtre et icône de la barre des tâches.',
    coverUrl: null,
    tags: ['FIX'],
    serverId: null,
    content: LAUNCHER_0_6_1,
    hoursAgo: 300,
  },
  {
    slug: 'origin-2-3',
    title: 'Mise à jour 2.3 : les Docks',
    version: '2.3',
    summary: 'Un nouveau quartier et les agences immobilières.',
    coverUrl: '/media/covers/origin-docks.svg',
    tags: ['FEATURE', 'CONTENT'],
    serverId: 'srv-origin',
    content: ORIGIN_2_3,
    hoursAgo: 400,
  },
  {
    slug: 'origin-economie',
    title: "Équilibrage de l'économie",
    version: null,
    summary: 'Salaires et prix revus après un mois d’observation.',
    coverUrl: null,
    tags: ['BALANCE'],
    serverId: 'srv-origin',
    content: ORIGIN_ECONOMY,
    hoursAgo: 500,
  },
  {
    slug: 'launcher-0-6-0',
    title: 'Launcher 0.6.0',
    version: '0.6.0',
    summary: 'Notifications du système et démarrage avec la session.',
    coverUrl: null,
    tags: ['FEATURE'],
    serverId: null,
    content: LAUNCHER_0_6_0,
    hoursAgo: 700,
  },
];

/** Newest first. */
export function seedPatchNotes(anchor: number): PatchNoteRecord[] {
  return drafts.map(({ hoursAgo, ...note }, index) => ({
    ...note,
    id: `pn-${String(index + 1).padStart(3, '0')}`,
    publishedAt: offsetIso(anchor, { hours: -hoursAgo }),
  }));
}

/** Notes each user has already read, by slug. */
export function seedPatchNoteReads(notes: PatchNoteRecord[]): Map<string, Set<string>> {
  const idsOf = (slugs: string[]) => new Set(notes.filter((note) => slugs.includes(note.slug)).map((note) => note.id));
  return new Map([
    [USER_IDS.player, idsOf(['origin-2-3', 'origin-economie', 'launcher-0-6-1', 'launcher-0-6-0'])],
    [USER_IDS.officer, idsOf(notes.map((note) => note.slug))],
  ]);
}
