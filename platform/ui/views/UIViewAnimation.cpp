// UIViewAnimation: the animation stack, the records and the deferred completions.
#include "platform/ui/views/UIViewAnimation.h"

#include <algorithm>
#include <map>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

namespace {

// Applies an animation block's changes at once and records what they touched. `run` appends a
// record and marks it open; while the block runs, the views that change reach `noteChange`, which
// adds them to the innermost open record. After the block, `run` either ends the record or, for a
// repeating one, parks its completion until `removeAnimations` ends it. All of this shares one
// state without locking. Open blocks are held as indexes because a nested `run` can reallocate the
// records, and waiting completions are keyed by sequence because trimming shifts the indexes.
struct State {
    std::vector<UIViewAnimation::Record> records;
    std::vector<size_t> open;  // indexes into records of the blocks running now, innermost last
    std::map<uint64_t, UIViewAnimation::Completion> waiting;  // repeating animations' completions
    uint64_t nextSequence = 1;
    int disabled = 0;
    bool enabledFlag = true;
};

// Records kept; the oldest finished ones go first (a long-running host animates forever).
constexpr size_t kMaximumRecords = 10000;

State& state() {
    static State* const instance = new State();  // main-thread state, kept to the end
    return *instance;
}

// The completion is captured by copy, so `removeAnimations` can erase its waiting entry straight
// after this call.
void finishLater(const UIViewAnimation::Completion& completion, bool finished) {
    if (!completion) return;
    RunLoop::main().performOnNextTurn([completion, finished] { completion(finished); });
}

}  // namespace

std::vector<UIViewAnimation::Record> UIViewAnimation::records() { return state().records; }

// Waiting completions are dropped without being called. The sequence counter is not reset, so
// numbers stay unique across clears.
void UIViewAnimation::clearRecords() {
    State& s = state();
    s.records.clear();
    s.open.clear();
    s.waiting.clear();
}

size_t UIViewAnimation::count() { return state().records.size(); }

void UIViewAnimation::run(Record record, const std::function<void()>& animations, const Completion& completion) {
    State& s = state();
    // With animations disabled the block still runs, but no record is made; the completion still
    // hears true on a later turn, so callers see the same order either way.
    if (!enabled()) {
        if (animations) animations();
        finishLater(completion, true);
        return;
    }
    record.sequence = s.nextSequence++;
    record.repeating = (record.options & UIViewAnimationOptions::Repeat) != 0;
    record.running = true;
    s.records.push_back(record);
    const size_t index = s.records.size() - 1;
    s.open.push_back(index);
    if (animations) animations();
    s.open.pop_back();
    if (index >= s.records.size()) return;  // records were cleared by the block
    // The reference is taken only after the block, because a nested `run` may have grown the
    // vector and moved its records.
    Record& stored = s.records[index];
    if (stored.repeating) {
        if (completion) s.waiting.emplace(stored.sequence, completion);
    } else {
        stored.running = false;
        stored.finished = true;
        finishLater(completion, true);
    }
    // Trimming moves the records, so only when no block is open.
    if (s.open.empty() && s.records.size() > kMaximumRecords) {
        // Running records are passed over, since their completions may still be due. If all of
        // them are running, none is removed and the list grows past the limit.
        auto oldest = std::find_if(s.records.begin(), s.records.end(), [](const Record& r) { return !r.running; });
        if (oldest != s.records.end()) s.records.erase(oldest);
    }
}

void UIViewAnimation::noteChange(UIView& view) {
    State& s = state();
    if (s.open.empty() || s.disabled > 0) return;
    Record& record = s.records[s.open.back()];
    for (const auto& known : record.views) {
        // A view is listed once per record, however many of its properties the block changes.
        if (known.lock().get() == &view) return;
    }
    // A view no shared pointer owns yet, such as one still in its constructor, locks to null and
    // is not noted.
    if (auto owned = view.weak_from_this().lock()) record.views.push_back(std::static_pointer_cast<UIView>(owned));
}

bool UIViewAnimation::isAnimating() { return !state().open.empty() && enabled(); }

bool UIViewAnimation::enabled() {
    const State& s = state();
    return s.enabledFlag && s.disabled == 0;
}

void UIViewAnimation::setEnabled(bool enabled) { state().enabledFlag = enabled; }

void UIViewAnimation::withoutAnimation(const std::function<void()>& actions) {
    State& s = state();
    // A counter rather than a flag: two nested calls raise it to 2, and the inner one's return
    // leaves 1, so animations stay disabled for the outer block.
    ++s.disabled;
    if (actions) actions();
    --s.disabled;
}

void UIViewAnimation::removeAnimations(const UIView& view) {
    State& s = state();
    for (Record& record : s.records) {
        if (!record.running) continue;
        const bool touches = std::any_of(record.views.begin(), record.views.end(),
                                         [&](const WeakRef<UIView>& known) { return known.lock().get() == &view; }) ||
                             record.transitionView.lock().get() == &view;
        if (!touches) continue;
        record.running = false;
        record.finished = false;
        auto waiting = s.waiting.find(record.sequence);
        // A repeating animation started without a completion has no entry here; its record is
        // simply ended.
        if (waiting != s.waiting.end()) {
            finishLater(waiting->second, false);
            s.waiting.erase(waiting);
        }
    }
}

}  // namespace ovp
