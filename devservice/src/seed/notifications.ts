import type { Notification, NotificationPrefs } from '@kestrova/contracts';
import { offsetIso } from './time.ts';
import { USER_IDS } from './users.ts';

export interface SeededNotification extends Notification {
  userId: string;
}

type Draft = Omit<Notification, 'id' | 'createdAt' | 'readAt'> & { minutesAgo: number; read: boolean };

function build(anchor: number, userId: string, prefix: string, drafts: Draft[]): SeededNotification[] {
  return drafts.map(({ minutesAgo, read, ...rest }, index) => {
    const createdAt = offsetIso(anchor, { minutes: -minutesAgo });
    return {
      ...rest,
      id: `ntf-${prefix}-${String(index + 1).padStart(3, '0')}`,
      userId,
      createdAt,
      readAt: read ? offsetIso(anchor, { minutes: -Math.floor(minutesAgo / 2) }) : null,
    };
  });
}

export function seedNotifications(anchor: number): SeededNotification[] {
  const hour = 60;
  const day = 24 * hour;
  // More than one page of 20, so that the centre's infinite scroll has something to load.
  const olderNotes: Draft[] = Array.from({ length: 16 }, (_, index) => ({
    type: 'PATCH_NOTE',
    title: `Origin RP — mise à jour 1.${16 - index}`,
    body: 'Corrections et équilibrages divers.',
    link: '/servers/origin',
    minutesAgo: (30 + index * 4) * day,
    read: true,
  }));
  const player: Draft[] = [
    { type: 'FRIEND_ONLINE', title: 'Hugo Bernard est en ligne', body: null, link: null, minutesAgo: 30, read: false },
    { type: 'TICKET_REPLY', title: 'Réponse à ton ticket « Remboursement véhicule »', body: 'Le staff a répondu à ton ticket.', link: '/tickets/tkt-1042', minutesAgo: 2 * hour, read: false },
    { type: 'PATCH_NOTE', title: 'Origin RP — mise à jour 2.4', body: 'Nouveaux métiers, radio retravaillée et corrections.', link: '/servers/origin', minutesAgo: 5 * hour, read: false },
    { type: 'INTERVIEW_REMINDER', title: "Rappel : entretien Équinoxe dans 3 jours", body: 'Prépare ton histoire de personnage.', link: '/servers/equinoxe/whitelist', minutesAgo: day, read: false },
    { type: 'RULES_UPDATE', title: "Nouvelle version du règlement d'Horizon", body: 'Accepte la version 2 pour continuer à jouer sur Horizon.', link: '/rules/rb-horizon', minutesAgo: 2 * day, read: false },
    { type: 'FRIEND_REQUEST', title: "Camille Roux t'a envoyé une demande d'ami", body: null, link: null, minutesAgo: 3 * day, read: true },
    { type: 'ORDER_PAID', title: 'Commande payée : 1 000 KCoins', body: 'Ton solde a été crédité.', link: '/shop/orders/ord-7781', minutesAgo: 6 * day, read: true },
    { type: 'WHITELIST_DECISION', title: 'Candidature acceptée sur Origin RP', body: 'Bienvenue en ville !', link: '/servers/origin', minutesAgo: 10 * day, read: true },
    { type: 'ANNOUNCEMENT', title: 'Bienvenue sur le launcher Kestrova', body: "Retrouve ici toutes les annonces de l'équipe.", link: null, minutesAgo: 20 * day, read: true },
    ...olderNotes,
  ];
  const officer: Draft[] = [
    { type: 'WHITELIST_DECISION', title: 'Nouvelle candidature à examiner sur Origin RP', body: 'Lina Moreau a déposé un dossier.', link: '/customs', minutesAgo: 90, read: false },
    { type: 'ANNOUNCEMENT', title: 'Réunion des douaniers samedi à 18 h', body: null, link: null, minutesAgo: 2 * day, read: true },
  ];
  const admin: Draft[] = [
    { type: 'ANNOUNCEMENT', title: 'Maintenance de Brume programmée', body: 'Migration de la base de données ce soir.', link: '/servers/brume', minutesAgo: 4 * hour, read: false },
  ];
  return [
    ...build(anchor, USER_IDS.player, 'lina', player),
    ...build(anchor, USER_IDS.officer, 'hugo', officer),
    ...build(anchor, USER_IDS.admin, 'camille', admin),
  ];
}

export function seedNotificationPrefs(): Map<string, NotificationPrefs> {
  return new Map([[USER_IDS.player, { PATCH_NOTE: { inApp: true, native: false, sound: false } }]]);
}
