#pragma once
// Scenes and the scene manager.
//
// Contracts:
// - A scene is created once when first shown, entered each time it is
//   shown, exited when another scene or hideOverlay replaces it, destroyed
//   when discarded. Destroying a scene destroys its view and cancels every
//   timer, frame listener and transition it owns.
// - gotoScene, showOverlay, hideOverlay and removeAllExceptCurrent are
//   queued and applied at the start of the next frame, so a scene or overlay
//   may close or replace itself from its own callbacks.
// - With an effect time, enter() runs when the effect has finished (the
//   scene "has appeared"), exactly that long after the change was applied;
//   with time 0 it runs at once.
// - One overlay at a time: showing an overlay while one is shown hides (and
//   destroys) the first, unless the first carries a prize: then the new one
//   waits, in order, and is shown when the first has closed. Nothing but its
//   own hideOverlay (or shutdown) takes a prize overlay away. A modal overlay
//   takes every touch.
// - Input: a screen takes touches and keys only once it has appeared, and no
//   longer once a queued change is about to take it away (a scene change for
//   the scene; a hide, a replacing overlay or a purge for the overlay). A
//   modal overlay that is queued already keeps touches from the scene.
#include "engine/Display.h"
#include "engine/Params.h"
#include "engine/Scheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

class Scene {
public:
    virtual ~Scene() = default;

    const std::string& name() const { return name_; }
    Group& view() { return *view_; }
    std::shared_ptr<Group> viewPtr() { return view_; }
    OwnerId owner() const { return owner_; }
    Engine& engine() { return *engine_; }
    // For an overlay: the scene beneath it.
    Scene* parentScene() const { return parent_; }

    // Handlers the manager calls; `params` is the record given to
    // gotoScene or showOverlay (engine/Params.h).
    virtual void create(const Params& params) {}
    virtual void enter(const Params& params) {}
    virtual void exit() {}
    virtual void destroy() {}

    // After a window resize, once the objects of the view have been placed
    // again for the new layout: the scene re-derives here what it computed
    // from the layout itself. Its state, timers and animations are its own.
    virtual void relayout() {}

    // Keys (desktop habits such as Escape). Return true when handled.
    virtual bool onKey(const std::string& key) { return false; }
    // An overlay that may be closed by Escape answers true.
    virtual bool closableByEscape() const { return false; }

private:
    friend class SceneManager;
    std::string name_;
    std::shared_ptr<Group> view_;
    OwnerId owner_ = NoOwner;
    Engine* engine_ = nullptr;
    Scene* parent_ = nullptr;
};

struct SceneOptions {
    std::string effect = "fade";
    Ticks time = 0;
    Params params;
};

struct OverlayOptions {
    std::string effect = "zoomOutIn";
    Ticks time = 150 * TicksPerMs;
    bool isModal = true;
    Params params;
    // A bonus game: paid as it is played, so it must never be cut short.
    bool carriesPrize = false;
};

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void registerScene(const std::string& name, Factory factory);
    bool isRegistered(const std::string& name) const;
    std::vector<std::string> registeredNames() const;

    // Unknown names print one console line and change nothing.
    void gotoScene(const std::string& name, SceneOptions options = {});
    void showOverlay(const std::string& name, OverlayOptions options = {});
    void hideOverlay();
    // Discards every scene but the current one (and any overlay, unless
    // keepOverlay): they are built afresh when next shown.
    void removeAllExceptCurrent(bool keepOverlay = false);

    Scene* current() const { return current_; }
    Scene* overlay() const { return overlay_.get(); }
    bool overlayIsModal() const { return overlayModal_; }
    std::string currentName() const { return current_ ? current_->name() : std::string(); }
    std::string overlayName() const { return overlay_ ? overlay_->name() : std::string(); }
    // Names of the scenes that exist (created, not discarded).
    std::vector<std::string> liveScenes() const;
    // Every scene that exists, the open overlay last.
    std::vector<Scene*> allScenes() const;
    bool hasPending() const { return !pending_.empty(); }
    // Whether the current scene, and the open overlay, take input now (see
    // the contract above); false when there is none.
    bool sceneTakesInput() const;
    bool overlayTakesInput() const;
    // A modal overlay is shown or queued to show.
    bool modalOverlayOpenOrComing() const;
    // Overlays waiting for a prize overlay to close.
    std::size_t waitingOverlays() const { return waiting_.size(); }

    // Whether a scene's files are all there to build it. A scene change to
    // one that is not, or an overlay that is not, waits with every change
    // after it and is asked again each frame (the page's machines and shop
    // arrive after the lobby shows). Unset: every scene is ready.
    using Readiness = std::function<bool(const std::string& name)>;
    void setReadiness(Readiness ready) { ready_ = std::move(ready); }

    // Applies queued changes (the engine calls it at the start of a frame).
    void applyPending();
    // Visual progress of the fade / zoom (the engine calls it every frame).
    void animate();
    // 0..1 opacity of the fade curtain drawn above everything.
    double curtainAlpha() const { return curtainAlpha_; }

    // Destroys everything (engine shutdown).
    void shutdown();

private:
    struct Change {
        enum Kind { Goto, Show, Hide, Purge } kind;
        std::string name;
        SceneOptions scene;
        OverlayOptions overlay;
        bool keepOverlay = false;
    };
    Scene* obtain(const std::string& name, const Params& params);
    void destroyScene(std::unique_ptr<Scene> scene);
    void doHideOverlay();
    void doShowOverlay(Change& c);
    TimerId enterLater(Scene* scene, Ticks delay, const Params& params);
    void markAppeared(Scene* scene);

    Engine& engine_;
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> live_;
    Scene* current_ = nullptr;
    std::unique_ptr<Scene> overlay_;
    bool overlayModal_ = true;
    bool overlayCarriesPrize_ = false;
    bool sceneAppeared_ = false, overlayAppeared_ = false;
    std::vector<Change> pending_;
    std::vector<Change> waiting_;
    Readiness ready_;
    // Effects.
    Ticks fadeStart_ = 0, fadeTime_ = 0;
    Ticks zoomStart_ = 0, zoomTime_ = 0;
    TimerId sceneEnter_, overlayEnter_;
    double curtainAlpha_ = 0;
};

} // namespace eng
