import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BridgePreview } from './shell/BridgePreview';
import './styles.css';

const root = document.getElementById('root');
if (!root) throw new Error('#root introuvable');

createRoot(root).render(
  <StrictMode>
    <BridgePreview />
  </StrictMode>,
);
