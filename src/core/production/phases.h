#pragma once

namespace vantor {

// The doser's steps (`DoserStep`): the recipe read, the four bins weighed one after the
// other (bins the recipe leaves out are skipped), the dump into the mixer, and the end
// once the last batch is dumped.
namespace DoseStep {
enum : int { loadRecipe = 0, bin1 = 1, bin4 = 4, dump = 5, done = 6 };
}

// The doser's phases (`DoserPhase`) while it weighs one bin.
namespace WeighPhase {
enum : int {
    holdMixer = 0, // the mixer motor must wait while the scale weighs
    settle = 1,
    waitBinFilled = 2, // until the bin shows not empty; then tare and start its feeder
    feed = 3, // until the weighing check stops the feeder at the target
    record = 4, // the bin's weight is kept, on to the next bin
};
}

// The doser's phases (`DoserPhase`) while it dumps the scale into the mixer.
namespace DumpPhase {
enum : int {
    waitMixerFree = 0, // until the mixer holds no batch and its gate is closed
    waitScaleGateOpen = 1,
    settleOpen = 2,
    stopOpening = 3, // and start the unload countdown
    countDown = 4,
    closeScaleGate = 5, // the batch is in the mixer
    waitScaleGateClosed = 6,
    settleClosed = 7,
    stopClosing = 8, // the scale starts from zero again
    next = 9, // the next batch, or the end
};
}

// The mixer's phases (`MixerPhase`).
namespace MixPhase {
enum : int {
    waitBatch = 0, // until the doser has dumped a batch; asks for the additive if any
    additiveRequested = 1, // until the hatch opens
    hatchOpening = 2,
    waitHatchClosed = 3, // the additive is in; until the hatch is closed
    hatchClosing = 4,
    mixing = 5, // the recipe's mixing time, or straight on without mixing
    waitPacker = 6, // until the packer can take
    waitGateOpen = 7,
    unloading = 8, // the unload countdown
    closeGate = 9,
    waitGateClosed = 10,
    stopClosing = 11,
    finish = 12, // the next batch, or the end of the run
};
}

} // namespace vantor
