// The human forms of the figures the page shows, each made here only; the printable
// report makes the same forms in the station (figures.h).
'use strict';

const Figures = {
  // Session time as a clock: "0:05:07", "3:16:11"; whole seconds, cut, not rounded.
  sessionTime(ms) {
    const t = Math.max(0, Math.floor(ms / 1000));
    const pad = (n) => String(n).padStart(2, '0');
    return `${Math.floor(t / 3600)}:${pad(Math.floor(t / 60) % 60)}:${pad(t % 60)}`;
  },
  // The conveyor's speed step counted from 1 (70 %) to 7 (130 %); the station's SpeedStep
  // counts from 0.
  speedStep(step) { return step + 1; },
  speedStepRange: '1–7',
};
