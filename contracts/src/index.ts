// The community API as one declaration: records, error body, realtime events and endpoints.
// Values that need no schema (code lists, event names, permission keys) are also offered alone
// under "./values", for bundles that must not carry the schema library.
export * from './values';
export * from './schema';
export * from './errors';
export * from './common';
export * from './servers';
export * from './rules';
export * from './whitelist';
export * from './answers';
export * from './content';
export * from './notifications';
export * from './tickets';
export * from './shop';
export * from './account';
export * from './customs';
export * from './realtime';
export * from './endpoints';
