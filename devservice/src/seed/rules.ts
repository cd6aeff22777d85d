import type { Acceptance, RulebookRecord } from '../model.ts';
import { offsetIso } from './time.ts';
import { USER_IDS } from './users.ts';

const GENERAL_CONTENT = `# Règlement général de la communauté Kestrova

Ce règlement s'applique sur **tous** les serveurs, sur le Discord et dans le launcher.
Voir aussi les [sanctions](#sanctions) et le [lexique](#lexique).

## Respect et comportement

1. Le respect entre joueurs est obligatoire, en jeu comme hors jeu.
2. Les propos haineux, discriminatoires ou le harcèlement entraînent un bannissement.
3. Le *métagaming* et le *powergaming* sont interdits.

## Sanctions

| Infraction | Première fois | Récidive |
|---|---|---|
| Insulte hors RP | Avertissement | Exclusion 24 h |
| Freekill | Exclusion 3 jours | Bannissement |
| Triche | Bannissement | — |

## Réclamations

Une sanction peut être contestée par ticket dans les 7 jours. Exemple de message attendu :

\`\`\`
# Contestation de sanction
Pseudo : ...
Date : ...
\`\`\`

## Sanctions

Les sanctions prononcées sur un serveur s'appliquent à **toute** la communauté (voir la
[section précédente](#sanctions)).

## Lexique

- **RP** : *roleplay*, le jeu de rôle.
- **HRP** : hors roleplay.
- Plus de détails sur https://kestrova.example/lexique.
`;

const ORIGIN_CONTENT = `# Règlement d'Origin RP

## Personnages

Chaque personnage doit avoir une histoire cohérente, validée lors de la whitelist.

## Économie

| Activité | Plafond journalier |
|---|---|
| Vente d'objets | 50 000 $ |
| Braquage de supérette | 2 par jour |

## Organisations

Les organisations criminelles sont soumises à dossier (voir [Personnages](#personnages)).
`;

const HORIZON_V2 = `# Règlement d'Horizon

## Accès libre

Horizon est ouvert à tous : aucun dossier n'est demandé, mais le règlement général s'applique.

## Nouvelle carte

La carte change à chaque saison. Les biens immobiliers ne sont **pas** conservés d'une saison à l'autre.

## Véhicules

~~Les véhicules volants sont autorisés.~~ Les véhicules volants sont **interdits** depuis la version 2.
`;

const RELIQUE_CONTENT = `# Règlement de Relique

Ce règlement est en cours de rédaction.
`;

export function seedRulebooks(anchor: number): RulebookRecord[] {
  return [
    {
      id: 'rb-general',
      title: 'Règlement général',
      serverId: null,
      content: GENERAL_CONTENT,
      versions: [
        { id: 'rbv-general-1', version: 1, changelog: null, publishedAt: offsetIso(anchor, { days: -200 }) },
        {
          id: 'rbv-general-2',
          version: 2,
          changelog: 'Ajout du barème des sanctions et de la procédure de contestation.',
          publishedAt: offsetIso(anchor, { days: -60 }),
        },
      ],
    },
    {
      id: 'rb-origin',
      title: "Règlement d'Origin RP",
      serverId: 'srv-origin',
      content: ORIGIN_CONTENT,
      versions: [
        { id: 'rbv-origin-1', version: 1, changelog: null, publishedAt: offsetIso(anchor, { days: -180 }) },
        { id: 'rbv-origin-2', version: 2, changelog: 'Plafonds économiques revus.', publishedAt: offsetIso(anchor, { days: -90 }) },
        { id: 'rbv-origin-3', version: 3, changelog: null, publishedAt: offsetIso(anchor, { days: -30 }) },
      ],
    },
    {
      id: 'rb-horizon',
      title: "Règlement d'Horizon",
      serverId: 'srv-horizon',
      content: HORIZON_V2,
      versions: [
        { id: 'rbv-horizon-1', version: 1, changelog: null, publishedAt: offsetIso(anchor, { days: -45 }) },
        {
          id: 'rbv-horizon-2',
          version: 2,
          changelog: 'Les véhicules volants sont désormais interdits.',
          publishedAt: offsetIso(anchor, { days: -2 }),
        },
      ],
    },
    {
      id: 'rb-relique',
      title: 'Règlement de Relique',
      serverId: 'srv-relique',
      content: RELIQUE_CONTENT,
      versions: [],
    },
  ];
}

export function seedAcceptances(anchor: number): Acceptance[] {
  const accepted = (userId: string, rulebookId: string, versionId: string, daysAgo: number): Acceptance => ({
    userId,
    rulebookId,
    versionId,
    acceptedAt: offsetIso(anchor, { days: -daysAgo }),
  });
  return [
    accepted(USER_IDS.player, 'rb-general', 'rbv-general-2', 55),
    accepted(USER_IDS.player, 'rb-origin', 'rbv-origin-3', 28),
    // Accepted before version 2 came out: Horizon waits for the new version.
    accepted(USER_IDS.player, 'rb-horizon', 'rbv-horizon-1', 40),
    accepted(USER_IDS.officer, 'rb-general', 'rbv-general-2', 50),
    accepted(USER_IDS.officer, 'rb-origin', 'rbv-origin-3', 25),
    accepted(USER_IDS.officer, 'rb-horizon', 'rbv-horizon-2', 1),
    accepted(USER_IDS.admin, 'rb-general', 'rbv-general-2', 59),
    accepted(USER_IDS.admin, 'rb-origin', 'rbv-origin-3', 29),
    accepted(USER_IDS.admin, 'rb-horizon', 'rbv-horizon-2', 1),
    accepted(USER_IDS.banned, 'rb-general', 'rbv-general-1', 150),
  ];
}
