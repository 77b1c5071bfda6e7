import { createApp, h } from 'vue';

// Placeholder main window until the main window's views land.
createApp({ render: () => h('main', { class: 'placeholder' }, 'Vantrel') }).mount('#app');
