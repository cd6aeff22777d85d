import './styles.css';
import './i18n/translator';
import './settings/settingsStore';
import { AppRoot } from './shell/AppRoot';
import { start } from './shell/start';

start(<AppRoot />);
