/*
 * Requests are only appended to a queue; applyPending takes that queue at the start of a frame and
 * works through it in order. Scenes are built on first use and stay in live_ until a purge or
 * shutdown, while the overlay is owned apart from them and built anew for each showing. A timed
 * effect splits a change in two: animate moves the curtain or the zoom frame by frame, and a
 * scheduler timer calls enter once the time is over, which is also when the screen can begin to
 * take input.
 */
#include "engine/Engine.h"
#include "engine/Scene.h"

#include <algorithm>
#include <iterator>

namespace eng {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

bool SceneManager::isRegistered(const std::string& name) const { return factories_.count(name) != 0; }

std::vector<std::string> SceneManager::registeredNames() const {
    std::vector<std::string> names;
    for (const auto& [name, f] : factories_) names.push_back(name);
    return names;
}

std::vector<std::string> SceneManager::liveScenes() const {
    std::vector<std::string> names;
    for (const auto& [name, s] : live_) names.push_back(name);
    return names;
}

std::vector<Scene*> SceneManager::allScenes() const {
    std::vector<Scene*> out;
    for (const auto& [name, s] : live_) out.push_back(s.get());
    if (overlay_) out.push_back(overlay_.get());
    return out;
}

void SceneManager::gotoScene(const std::string& name, SceneOptions options) {
    if (!isRegistered(name)) {
        engine_.console.print("Unknown scene: " + name);
        return;
    }
    pending_.push_back({Change::Goto, name, std::move(options), {}, false});
}

void SceneManager::showOverlay(const std::string& name, OverlayOptions options) {
    if (!isRegistered(name)) {
        engine_.console.print("Unknown overlay: " + name);
        return;
    }
    pending_.push_back({Change::Show, name, {}, std::move(options), false});
}

void SceneManager::hideOverlay() { pending_.push_back({Change::Hide, {}, {}, {}, false}); }

void SceneManager::removeAllExceptCurrent(bool keepOverlay) {
    pending_.push_back({Change::Purge, {}, {}, {}, keepOverlay});
}

Scene* SceneManager::obtain(const std::string& name, const Params& params) {
    auto it = live_.find(name);
    // A live scene comes back as it is: create does not run again, and the new params reach it
    // only through enter.
    if (it != live_.end()) return it->second.get();
    std::unique_ptr<Scene> scene = factories_.at(name)();
    scene->name_ = name;
    scene->engine_ = &engine_;
    scene->view_ = std::make_shared<Group>();
    scene->owner_ = engine_.scheduler.createOwner(name);
    Scene* raw = scene.get();
    live_[name] = std::move(scene);
    raw->create(params);
    return raw;
}

// The scene's own destroy runs first, while its owner and view still exist. Ending the owner next
// stops its timers and transitions before the view is emptied.
void SceneManager::destroyScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    scene->destroy();
    engine_.scheduler.destroyOwner(scene->owner_);
    scene->view_->removeSelf();
    scene->view_->clear();
}

void SceneManager::doHideOverlay() {
    if (!overlay_) return;
    overlayCarriesPrize_ = false;
    overlayAppeared_ = false;
    overlay_->exit();
    // overlay_ is emptied before destroy runs, so overlay() answers null there, although it still
    // answered this overlay during exit.
    std::unique_ptr<Scene> old = std::move(overlay_);
    destroyScene(std::move(old));
}

// Returns an empty id when enter ran at once. For a delayed enter, params is captured by value,
// because the queued change that held it is gone when the timer fires.
TimerId SceneManager::enterLater(Scene* scene, Ticks delay, const Params& params) {
    if (delay <= 0) {
        markAppeared(scene);
        scene->enter(params);
        return {};
    }
    // Owned by the scene: discarding it before it appeared cancels the enter.
    return engine_.scheduler.after(scene->owner_, delay, [this, scene, params] {
        markAppeared(scene);
        scene->enter(params);
    });
}

// Matches by pointer, so current_ or overlay_ must already point to the scene when this runs;
// otherwise neither flag is set.
void SceneManager::markAppeared(Scene* scene) {
    if (scene == current_) sceneAppeared_ = true;
    if (scene == overlay_.get()) overlayAppeared_ = true;
}

bool SceneManager::sceneTakesInput() const {
    if (!current_ || !sceneAppeared_) return false;
    // A queued change to the current scene itself counts too, since it will be entered afresh.
    return std::none_of(pending_.begin(), pending_.end(), [](const Change& c) { return c.kind == Change::Goto; });
}

bool SceneManager::overlayTakesInput() const {
    if (!overlay_ || !overlayAppeared_) return false;
    return std::none_of(pending_.begin(), pending_.end(), [this](const Change& c) {
        switch (c.kind) {
        case Change::Hide: return true;
        // A prize overlay keeps its input here, because the newcomer will go to waiting_ instead
        // of replacing it.
        case Change::Show: return !overlayCarriesPrize_;
        case Change::Purge: return !c.keepOverlay && !overlayCarriesPrize_;
        default: return false;
        }
    });
}

bool SceneManager::modalOverlayOpenOrComing() const {
    if (overlay_ && overlayModal_) return true;
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const Change& c) { return c.kind == Change::Show && c.overlay.isModal; });
}

void SceneManager::doShowOverlay(Change& c) {
    doHideOverlay();
    std::unique_ptr<Scene> scene = factories_.at(c.name)();
    scene->name_ = c.name;
    scene->engine_ = &engine_;
    scene->view_ = std::make_shared<Group>();
    scene->owner_ = engine_.scheduler.createOwner(c.name);
    scene->parent_ = current_;
    overlay_ = std::move(scene);
    overlayModal_ = c.overlay.isModal;
    overlayCarriesPrize_ = c.overlay.carriesPrize;
    engine_.overlayLayer().insertObject(overlay_->view_);
    overlay_->create(c.overlay.params);
    if (c.overlay.time > 0) { // every effect is drawn as the zoom
        zoomStart_ = engine_.now();
        zoomTime_ = c.overlay.time;
        overlay_->view_->setScale(0.01, 0.01);
        // Places the view for its first size now, so it is not drawn small in the corner before
        // the next frame.
        animate();
    } else {
        zoomTime_ = 0;
    }
    overlayEnter_ = enterLater(overlay_.get(), zoomTime_, c.overlay.params);
}

void SceneManager::applyPending() {
    // Changes queued while applying (from create/enter) wait for the next frame.
    std::vector<Change> batch;
    batch.swap(pending_);
    for (auto at = batch.begin(); at != batch.end(); ++at) {
        Change& c = *at;
        // Going to the scene already shown builds nothing, so it is never held back; nor are hides
        // and purges.
        const bool opens = (c.kind == Change::Goto && !(current_ && current_->name() == c.name)) || c.kind == Change::Show;
        // With Hide, Goto A, Show B queued and A not ready, the hide is done and the other two
        // return to the queue.
        if (opens && ready_ && !ready_(c.name)) {
            // Held with what follows it, ahead of anything queued meanwhile.
            pending_.insert(pending_.begin(), std::make_move_iterator(at), std::make_move_iterator(batch.end()));
            return;
        }
        switch (c.kind) {
        case Change::Goto: {
            Scene* next = nullptr;
            // Re-entering the current scene skips exit and create, but the fade and enter run
            // again.
            if (current_ && current_->name() == c.name) {
                next = current_;
            } else {
                if (current_) {
                    // The outgoing scene stays alive in live_, so a delayed enter would still fire
                    // after the scene had been left.
                    engine_.scheduler.cancel(sceneEnter_);
                    current_->exit();
                    current_->view_->removeSelf();
                }
                engine_.commitLayout();
                next = obtain(c.name, c.scene.params);
            }
            current_ = next;
            // Cleared before enterLater, which sets it again at once when there is no effect time.
            sceneAppeared_ = false;
            engine_.sceneLayer().insertObject(current_->view_);
            if (c.scene.time > 0) { // every effect is drawn as a fade
                fadeStart_ = engine_.now();
                fadeTime_ = c.scene.time;
                curtainAlpha_ = 1;
            } else {
                fadeTime_ = 0;
                curtainAlpha_ = 0;
            }
            // Needed when the current scene is re-entered during its fade: the earlier timer is
            // dropped, so enter runs once, after the new fade.
            engine_.scheduler.cancel(sceneEnter_);
            sceneEnter_ = enterLater(current_, fadeTime_, c.scene.params);
            break;
        }
        case Change::Show:
            // A bonus game is paid as it is played: whatever comes meanwhile waits its turn.
            if (overlay_ && overlayCarriesPrize_) waiting_.push_back(std::move(c));
            else doShowOverlay(c);
            break;
        case Change::Hide:
            doHideOverlay();
            // Brings up only the oldest waiting overlay; the rest stay until a later Hide, even if
            // this one carries no prize.
            if (!waiting_.empty()) {
                Change next = std::move(waiting_.front());
                waiting_.erase(waiting_.begin());
                doShowOverlay(next);
            }
            break;
        case Change::Purge: {
            // A prize overlay survives a purge whatever keepOverlay says.
            if (!c.keepOverlay && !overlayCarriesPrize_) doHideOverlay();
            for (auto it = live_.begin(); it != live_.end();) {
                if (it->second.get() == current_) {
                    ++it;
                    continue;
                }
                // Taken out of the map before it is destroyed, so its destroy handler no longer
                // finds it among the live scenes.
                std::unique_ptr<Scene> old = std::move(it->second);
                it = live_.erase(it);
                destroyScene(std::move(old));
            }
            break;
        }
        }
    }
}

void SceneManager::animate() {
    const Ticks now = engine_.now();
    if (fadeTime_ > 0) {
        // A quarter of the way through, p is 0.25 and the curtain 0.75. Zero fadeTime_ means no
        // fade is running, which also keeps this division valid.
        const double p = std::clamp(static_cast<double>(now - fadeStart_) / fadeTime_, 0.0, 1.0);
        curtainAlpha_ = 1 - p;
        if (p >= 1) fadeTime_ = 0;
    }
    if (overlay_ && zoomTime_ > 0) {
        // Grows from the centre of the content area, overshooting a little.
        const double p = std::clamp(static_cast<double>(now - zoomStart_) / zoomTime_, 0.0, 1.0);
        const double s = std::max(0.01, ease(Easing::OutBack, p));
        Group& v = *overlay_->view_;
        v.setScale(s, s);
        // Shifts the view so that scaling keeps the centre still: at s = 0.5, x is 240 × 0.5 =
        // 120, and the centre lands on 120 + 240 × 0.5 = 240. During the overshoot the offset
        // turns negative.
        v.x = engine_.content().centerX() * (1 - s);
        v.y = engine_.content().centerY() * (1 - s);
        if (p >= 1) {
            zoomTime_ = 0;
            v.setScale(1, 1);
            v.x = v.y = 0;
        }
    }
}

// Acts at once instead of queueing. The overlay goes first, while the scene beneath it still
// exists; the current scene only exits here and is destroyed with the others, because live_ owns
// it.
void SceneManager::shutdown() {
    pending_.clear();
    waiting_.clear();
    doHideOverlay();
    if (current_) {
        current_->exit();
        current_ = nullptr;
    }
    for (auto& [name, scene] : live_) destroyScene(std::move(scene));
    live_.clear();
}

} // namespace eng
