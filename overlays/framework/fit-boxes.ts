/* eslint-disable vue/one-component-per-file -- four thin boxes over one FitBox */
// The four boxes overlay windows are fitted by: CombatWindow (as large as its content: combat and the
// marks), LobbyWindow (the cards' fixed width: lobby, history), TrackerWindow (as large as its content,
// kept at the edge its window names) and HintsWindow (the hints panel's width, right edge kept).
import { defineComponent, h } from 'vue';
import FitBox from './FitBox.vue';

const shown = {
  visible: { type: Boolean, required: true },
  /** The scale of the window's setting; the marks use the mark unit and keep 1. */
  zoom: { type: Number, default: 1 },
} as const;

export const CombatWindow = defineComponent({
  name: 'CombatWindow',
  props: shown,
  setup:
    (props, { slots }) =>
    () =>
      h(FitBox, { ...props, kind: 'auto' }, slots),
});

export const LobbyWindow = defineComponent({
  name: 'LobbyWindow',
  props: shown,
  setup:
    (props, { slots }) =>
    () =>
      h(FitBox, { ...props, kind: 'card' }, slots),
});

export const TrackerWindow = defineComponent({
  name: 'TrackerWindow',
  props: { ...shown, left: { type: Boolean, default: false } },
  setup:
    (props, { slots }) =>
    () =>
      h(FitBox, { ...props, kind: 'tracker' }, slots),
});

/** The hints panel: 380 CSS pixels wide, or 104 while collapsed to its strip. */
export const HintsWindow = defineComponent({
  name: 'HintsWindow',
  props: { ...shown, panelWidth: { type: Number, default: 380 } },
  setup:
    (props, { slots }) =>
    () =>
      h(FitBox, { ...props, kind: 'panel' }, slots),
});
