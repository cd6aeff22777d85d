import { apiBaseUrl as configuredBaseUrl } from '../config/buildSettings';
import { ApiError, networkErrorMessage } from './apiError';
import { createConnectivityWatch, type ConnectivityObserver } from './connectivity';

export interface ApiRequest {
  method?: string;
  headers?: Record<string, string>;
  /** JSON text serialised by the caller, or a multipart form. */
  body?: string | FormData;
  signal?: AbortSignal;
}

/** Filled by the session once it exists; renewal must share one pending call. */
export interface TokenProvider {
  getAccessToken(): string | null;
  /** Renews the session; true when a new access token is in place. */
  refresh(): Promise<boolean>;
}

export const signedOutTokenProvider: TokenProvider = {
  getAccessToken: () => null,
  refresh: async () => false,
};

export interface ApiClient {
  apiRequest<T = unknown>(path: string, request?: ApiRequest): Promise<T | undefined>;
  authorizedRequest<T = unknown>(path: string, request?: ApiRequest): Promise<T | undefined>;
  setTokenProvider(provider: TokenProvider): void;
  /** The session's current access token, for the few callers that hand it to native code. */
  currentAccessToken(): string | null;
}

export interface ApiClientOptions {
  baseUrl: string;
  fetch?: typeof fetch;
  tokenProvider?: TokenProvider;
  /** Told of every call's fate, to follow whether the service can be reached. */
  connectivity?: ConnectivityObserver;
}

function errorField(body: unknown, field: 'error' | 'message'): string | undefined {
  if (typeof body !== 'object' || body === null) return undefined;
  const value = (body as Record<string, unknown>)[field];
  return typeof value === 'string' && value !== '' ? value : undefined;
}

export function createApiClient(options: ApiClientOptions): ApiClient {
  const baseUrl = options.baseUrl.endsWith('/') ? options.baseUrl.slice(0, -1) : options.baseUrl;
  let tokenProvider = options.tokenProvider ?? signedOutTokenProvider;
  const send = (input: string, init: RequestInit) => (options.fetch ?? globalThis.fetch)(input, init);

  async function apiRequest<T>(path: string, request: ApiRequest = {}): Promise<T | undefined> {
    const headers = new Headers(request.headers);
    if (typeof request.body === 'string') headers.set('Content-Type', 'application/json');
    let response: Response;
    try {
      response = await send(baseUrl + path, {
        method: request.method ?? 'GET',
        headers,
        body: request.body ?? null,
        signal: request.signal ?? null,
        // The bearer header is the only credential the API ever gets.
        credentials: 'omit',
      });
    } catch {
      // A call the caller abandoned says nothing about the service.
      if (!request.signal?.aborted) options.connectivity?.unreachable();
      throw new ApiError(0, 'network_error', networkErrorMessage);
    }
    options.connectivity?.answered();
    if (response.status === 204) return undefined;
    let body: unknown;
    try {
      body = await response.json();
    } catch {
      body = {};
    }
    if (response.status < 200 || response.status > 299) {
      const code = errorField(body, 'error') ?? 'http_error';
      const details = typeof body === 'object' && body !== null ? (body as Record<string, unknown>).details : undefined;
      throw new ApiError(response.status, code, errorField(body, 'message') ?? code, details);
    }
    return body as T;
  }

  function withBearer(request: ApiRequest): ApiRequest {
    const token = tokenProvider.getAccessToken();
    return token ? { ...request, headers: { ...request.headers, Authorization: `Bearer ${token}` } } : request;
  }

  async function authorizedRequest<T>(path: string, request: ApiRequest = {}): Promise<T | undefined> {
    try {
      return await apiRequest<T>(path, withBearer(request));
    } catch (error) {
      if (!(error instanceof ApiError) || error.status !== 401) throw error;
      const renewed = await tokenProvider.refresh().catch(() => false);
      if (!renewed) throw error;
      // One repeat only: a second 401 reaches the caller as it is.
      return apiRequest<T>(path, withBearer(request));
    }
  }

  return {
    apiRequest,
    authorizedRequest,
    setTokenProvider(provider) {
      tokenProvider = provider;
    },
    currentAccessToken: () => tokenProvider.getAccessToken(),
  };
}

/** Whether the community service answers, probed through a public call while it does not. */
export const serviceConnectivity = createConnectivityWatch({
  probe: async () => {
    await fetch(`${configuredBaseUrl}/launcher/appearance`, { credentials: 'omit', cache: 'no-store' });
  },
});

const client = createApiClient({ baseUrl: configuredBaseUrl, connectivity: serviceConnectivity });

export const apiRequest = client.apiRequest;
export const authorizedRequest = client.authorizedRequest;
export const setTokenProvider = client.setTokenProvider;
export const currentAccessToken = client.currentAccessToken;
