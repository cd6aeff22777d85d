import type { TicketCategory } from '@kestrova/contracts';
import type { MessageRecord, TicketData, TicketRecord } from '../tickets/model.ts';
import { offsetIso } from './time.ts';
import { USER_IDS } from './users.ts';

const categories: TicketCategory[] = [
  { id: 'tcat-bug', slug: 'bug', name: 'Bug ou souci technique', description: 'Plantage, chargement bloqué, objet perdu à cause d’un bug.', isWhitelist: false },
  { id: 'tcat-whitelist', slug: 'whitelist', name: 'Whitelist', description: 'Candidature, entretien ou accès à un serveur whitelisté.', isWhitelist: true },
  { id: 'tcat-account', slug: 'compte', name: 'Compte et boutique', description: null, isWhitelist: false },
  { id: 'tcat-suivi', slug: 'suivi', name: 'Suivi RP', description: 'Validation d’une technique ou d’un élément de personnage.', isWhitelist: false },
];

type Line = Omit<MessageRecord, 'id' | 'createdAt' | 'attachmentKeys' | 'isInternal' | 'event'> &
  Partial<Pick<MessageRecord, 'isInternal' | 'event'>> & { minutesAgo: number };

function ticket(anchor: number, base: Omit<TicketRecord, 'messages' | 'createdAt'>, lines: Line[]): TicketRecord {
  const messages = lines.map(({ minutesAgo, ...line }, index) => ({
    isInternal: false,
    event: null,
    attachmentKeys: [],
    ...line,
    id: `${base.id}-m${index + 1}`,
    createdAt: offsetIso(anchor, { minutes: -minutesAgo }),
  }));
  return { ...base, createdAt: messages[0].createdAt, messages };
}

export function seedTickets(anchor: number): TicketData {
  const day = 24 * 60;
  const { player, officer, admin } = USER_IDS;
  const tickets = [
    ticket(
      anchor,
      { id: 'tkt-1042', number: 1042, subject: 'Remboursement véhicule', status: 'WAITING_PLAYER', categoryId: 'tcat-account', serverId: 'srv-origin', authorId: player, assigneeId: admin, closedAt: null },
      [
        { authorId: player, body: 'Ma Sultan a disparu du garage après le redémarrage de 18 h.\nJe l’avais achetée la veille.', minutesAgo: day },
        { authorId: admin, body: '', event: 'assigned:Camille Roux', minutesAgo: day - 60 },
        { authorId: admin, body: 'Joueuse de confiance, rembourser si les logs confirment.', isInternal: true, minutesAgo: day - 61 },
        { authorId: admin, body: 'Bonjour Lina, peux-tu me donner la plaque du véhicule ?', minutesAgo: 120 },
        { authorId: admin, body: '', event: 'status:WAITING_PLAYER', minutesAgo: 119 },
      ],
    ),
    ticket(
      anchor,
      { id: 'tkt-1038', number: 1038, subject: 'Entretien whitelist à déplacer', status: 'OPEN', categoryId: 'tcat-whitelist', serverId: 'srv-origin', authorId: player, assigneeId: null, closedAt: null },
      [{ authorId: player, body: 'Bonjour, je ne serai pas disponible jeudi soir, est-il possible de décaler ?', minutesAgo: 3 * day }],
    ),
    ticket(
      anchor,
      { id: 'tkt-1021', number: 1021, subject: 'Écran noir au chargement', status: 'RESOLVED', categoryId: 'tcat-bug', serverId: null, authorId: player, assigneeId: officer, closedAt: null },
      [
        { authorId: player, body: 'Le jeu reste sur un écran noir après la synchronisation.', minutesAgo: 3 * day + 30 },
        { authorId: officer, body: 'Vide le cache des assets depuis les paramètres puis relance.', minutesAgo: 3 * day },
        { authorId: officer, body: '', event: 'status:RESOLVED', minutesAgo: 3 * day },
      ],
    ),
    ticket(
      anchor,
      { id: 'tkt-0997', number: 997, subject: 'Suivi Katon : boule de feu', status: 'CLOSED', categoryId: 'tcat-suivi', serverId: 'srv-origin', authorId: player, assigneeId: null, closedAt: offsetIso(anchor, { days: -12 }) },
      [
        { authorId: player, body: '**Nom du personnage :** Aiko Uchiwa\n**Village :** Heart\n**Technique :** boule de feu', minutesAgo: 20 * day },
        { authorId: officer, body: 'Technique validée pour ton personnage.', minutesAgo: 19 * day },
        { authorId: officer, body: '', event: 'auto:closed', minutesAgo: 12 * day },
      ],
    ),
  ];
  return { categories: categories.map((category) => ({ ...category })), tickets, uploads: new Map(), nextNumber: 1043 };
}
