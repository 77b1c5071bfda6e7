import { createApp, h } from 'vue';
import { exposeBridge } from '../ui/bridge/expose';

exposeBridge();
// Placeholder overlay document: each overlay window will mount the screen of its label here.
createApp({ render: () => h('div', { class: 'overlay-root' }) }).mount('#app');
