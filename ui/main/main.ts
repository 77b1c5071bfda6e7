import { createApp, h } from 'vue';
import { exposeBridge } from '../bridge/expose';

exposeBridge();
// Placeholder main window until the main window's views land.
createApp({ render: () => h('main', { class: 'placeholder' }, 'Vantrel') }).mount('#app');
