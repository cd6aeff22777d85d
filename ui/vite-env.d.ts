/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_API_BASE_URL?: string;
  readonly VITE_UPDATE_FEED_URL?: string;
  readonly VITE_CHAT_IMAGE_HOST?: string;
  readonly VITE_DEV_SESSION_REFRESH_TOKEN?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
