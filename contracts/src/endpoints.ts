// Every call of the community API: method, path (with :name parameters), what it takes and what
// it answers. Calls without `public` need the bearer access token.
import { GameAccountAnswer, LinkGameAccountRequest } from './account';
import { CursorPageOf, LauncherAppearance, Me, PageOf, RefreshRequest, TokenGrant, TokenRequest } from './common';
import { PatchNote, PatchNoteQuery, PatchNoteSummary } from './content';
import {
  CustomsApplication,
  CustomsApplicationQuery,
  CustomsApplicationSummary,
  CustomsInterview,
  CustomsInterviewQuery,
  CustomsServer,
  DecisionRequest,
  SlotRule,
  SlotRuleRequest,
} from './customs';
import { NotificationListQuery, NotificationPage, NotificationPrefs } from './notifications';
import { AcceptRulesRequest, Rulebook, RulebookSummary } from './rules';
import { Type, type Static, type TSchema } from './schema';
import { LaunchInstruction, Manifest, ServerAssets, ServerDetail, ServerSummary } from './servers';
import { CheckoutRequest, CheckoutSession, CoinPack, Order, ShopOverview, Wallet, WalletHistoryQuery, WalletTransaction } from './shop';
import {
  Assignee,
  NewMessageRequest,
  NewTicketRequest,
  StaffTicketQuery,
  Ticket,
  TicketCategory,
  TicketQueueSummary,
  TicketSummary,
  TicketUpdate,
  TicketUpload,
} from './tickets';
import { BookingRequest, DraftRequest, InterviewSlot, WhitelistOverview } from './whitelist';

export interface Endpoint {
  readonly method: 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';
  readonly path: string;
  /** Reached without a bearer token. */
  readonly public?: true;
  readonly params?: TSchema;
  readonly query?: TSchema;
  readonly body?: TSchema;
  /** Sent as a multipart form with one file in the field of this name instead of a JSON body. */
  readonly upload?: string;
  /** The answer on success; null for 204 without a body. */
  readonly answer: TSchema | null;
  /** May answer 204 without a body when there is nothing to give. */
  readonly mayBeEmpty?: true;
}

const named = <const K extends string>(...keys: K[]) =>
  Type.Object(Object.fromEntries(keys.map((key) => [key, Type.String({ minLength: 1 })])) as { [P in K]: ReturnType<typeof Type.String> });

const byId = named('id');
const bySlug = named('slug');
const byServer = named('serverId');

export const endpoints = {
  // sign-in and session
  token: { method: 'POST', path: '/auth/token', public: true, body: TokenRequest, answer: TokenGrant },
  refresh: { method: 'POST', path: '/auth/refresh', public: true, body: RefreshRequest, answer: TokenGrant },
  logout: { method: 'POST', path: '/auth/logout', answer: null },
  logoutAll: { method: 'POST', path: '/auth/logout-all', answer: null },
  me: { method: 'GET', path: '/me', answer: Me },
  launcherAppearance: { method: 'GET', path: '/launcher/appearance', public: true, answer: LauncherAppearance },

  // notifications
  notifications: { method: 'GET', path: '/notifications', query: NotificationListQuery, answer: NotificationPage },
  readNotification: { method: 'POST', path: '/notifications/:id/read', params: byId, answer: null },
  readAllNotifications: { method: 'POST', path: '/notifications/read-all', answer: null },
  notificationPrefs: { method: 'GET', path: '/me/notification-preferences', answer: NotificationPrefs },
  saveNotificationPrefs: { method: 'PUT', path: '/me/notification-preferences', body: NotificationPrefs, answer: NotificationPrefs },

  // servers and play
  servers: { method: 'GET', path: '/servers', answer: Type.Array(ServerSummary) },
  server: { method: 'GET', path: '/servers/:slug', params: bySlug, answer: ServerDetail },
  launch: { method: 'POST', path: '/servers/:id/launch', params: byId, answer: LaunchInstruction },
  serverAssets: { method: 'GET', path: '/servers/:id/assets', params: byId, answer: ServerAssets },
  manifest: { method: 'GET', path: '/servers/:serverId/assets/:pack/manifest', params: named('serverId', 'pack'), answer: Manifest },

  // rules
  rulebooks: { method: 'GET', path: '/rules', answer: Type.Array(RulebookSummary) },
  rulebook: { method: 'GET', path: '/rules/:id', params: byId, answer: Rulebook },
  acceptRulebook: { method: 'POST', path: '/rules/:id/accept', params: byId, body: AcceptRulesRequest, answer: null },

  // whitelist (by server id, not slug)
  whitelist: { method: 'GET', path: '/whitelist/:serverId', params: byServer, answer: WhitelistOverview },
  interviewSlots: { method: 'GET', path: '/whitelist/:serverId/slots', params: byServer, answer: Type.Array(InterviewSlot) },
  saveDraft: { method: 'PUT', path: '/whitelist/:serverId/draft', params: byServer, body: DraftRequest, answer: WhitelistOverview },
  submitApplication: { method: 'POST', path: '/whitelist/:serverId/submit', params: byServer, answer: WhitelistOverview },
  restartApplication: { method: 'POST', path: '/whitelist/:serverId/restart', params: byServer, answer: WhitelistOverview },
  bookInterview: { method: 'POST', path: '/whitelist/:serverId/booking', params: byServer, body: BookingRequest, answer: WhitelistOverview },
  moveInterview: { method: 'PUT', path: '/whitelist/:serverId/booking', params: byServer, body: BookingRequest, answer: WhitelistOverview },
  cancelInterview: { method: 'DELETE', path: '/whitelist/:serverId/booking', params: byServer, answer: WhitelistOverview },

  // patch notes
  patchNotes: { method: 'GET', path: '/patch-notes', query: PatchNoteQuery, answer: PageOf(PatchNoteSummary) },
  patchNote: { method: 'GET', path: '/patch-notes/:slug', params: bySlug, answer: PatchNote },
  readPatchNote: { method: 'POST', path: '/patch-notes/:id/read', params: byId, answer: null },

  // support tickets
  ticketCategories: { method: 'GET', path: '/tickets/categories', answer: Type.Array(TicketCategory) },
  tickets: { method: 'GET', path: '/tickets', answer: Type.Array(TicketSummary) },
  ticket: { method: 'GET', path: '/tickets/:id', params: byId, answer: Ticket },
  openTicket: { method: 'POST', path: '/tickets', body: NewTicketRequest, answer: Ticket },
  replyToTicket: { method: 'POST', path: '/tickets/:id/messages', params: byId, body: NewMessageRequest, answer: Ticket },
  closeTicket: { method: 'POST', path: '/tickets/:id/close', params: byId, answer: Ticket },
  uploadAttachment: { method: 'POST', path: '/tickets/uploads', upload: 'file', answer: TicketUpload },

  // shop, wallet and orders
  shop: { method: 'GET', path: '/shop', answer: ShopOverview },
  featuredPack: { method: 'GET', path: '/shop/featured', answer: CoinPack, mayBeEmpty: true },
  checkout: { method: 'POST', path: '/shop/checkout', body: CheckoutRequest, answer: CheckoutSession },
  order: { method: 'GET', path: '/shop/orders/:id', params: byId, answer: Order },
  cancelOrder: { method: 'POST', path: '/shop/orders/:id/cancel', params: byId, answer: Order },
  wallet: { method: 'GET', path: '/me/wallet', answer: Wallet },
  walletHistory: { method: 'GET', path: '/me/wallet/transactions', query: WalletHistoryQuery, answer: CursorPageOf(WalletTransaction) },

  // game account
  gameAccount: { method: 'GET', path: '/me/game-account', answer: GameAccountAnswer },
  linkGameAccount: { method: 'POST', path: '/me/game-account', body: LinkGameAccountRequest, answer: null },
  unlinkGameAccount: { method: 'DELETE', path: '/me/game-account', answer: null },

  // customs desk
  customsServers: { method: 'GET', path: '/customs/servers', answer: Type.Array(CustomsServer) },
  customsApplications: { method: 'GET', path: '/customs/applications', query: CustomsApplicationQuery, answer: PageOf(CustomsApplicationSummary) },
  customsApplication: { method: 'GET', path: '/customs/applications/:id', params: byId, answer: CustomsApplication },
  decideApplication: { method: 'POST', path: '/customs/applications/:id/decision', params: byId, body: DecisionRequest, answer: null },
  customsInterviews: { method: 'GET', path: '/customs/interviews', query: CustomsInterviewQuery, answer: Type.Array(CustomsInterview) },
  slotRules: { method: 'GET', path: '/customs/slot-rules', answer: Type.Array(SlotRule) },
  addSlotRule: { method: 'POST', path: '/customs/slot-rules', body: SlotRuleRequest, answer: null },
  removeSlotRule: { method: 'DELETE', path: '/customs/slot-rules/:id', params: byId, answer: null },

  // staff ticket desk
  staffTickets: { method: 'GET', path: '/staff/tickets', query: StaffTicketQuery, answer: PageOf(TicketSummary) },
  staffTicketSummary: { method: 'GET', path: '/staff/tickets/summary', answer: TicketQueueSummary },
  ticketAssignees: { method: 'GET', path: '/staff/tickets/:id/assignees', params: byId, answer: Type.Array(Assignee) },
  updateTicket: { method: 'PATCH', path: '/staff/tickets/:id', params: byId, body: TicketUpdate, answer: Ticket },
} as const satisfies Record<string, Endpoint>;

export type EndpointName = keyof typeof endpoints;

type StaticOf<S, Absent> = S extends TSchema ? Static<S> : Absent;

export type ParamsOf<E extends Endpoint> = E extends { params: infer S } ? StaticOf<S, never> : Record<string, never>;
export type QueryOf<E extends Endpoint> = E extends { query: infer S } ? StaticOf<S, never> : Record<string, never>;
export type BodyOf<E extends Endpoint> = E extends { body: infer S } ? StaticOf<S, never> : undefined;
/** What a successful call gives: the record, or nothing for 204. */
export type AnswerOf<E extends Endpoint> =
  | StaticOf<E['answer'], undefined>
  | (E extends { mayBeEmpty: true } ? undefined : never);

/** The answer of a call by its name in the table. */
export type Answer<N extends EndpointName> = AnswerOf<(typeof endpoints)[N]>;
