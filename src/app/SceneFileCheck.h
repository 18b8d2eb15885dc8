// The update screen: the first scene of a launch and the scene a restart returns to. It shows the
// progress of the update check and rotating tips, starts the check shortly after it is made, and
// runs the game's first script when the check is done.
#pragma once

#include "engine/scene/Scene.h"
#include "update/FileCheckDelegate.h"

class SceneFileCheck : public tern::Scene, public FileCheckDelegate {
  public:
    static SceneFileCheck* create();  // autoreleased; null when the scene cannot be initialised

    static const int shipValue = 1;  // tag of the progress marker in the layout
    static const int shipStr = 2;    // tag of the percentage label
    static const int tag_tips = 4;   // tag of the tips label
    static const int startPos = 20;  // marker x at 0 %
    static const int endPos = 270;   // marker x at 100 %

    bool init() override;
    void onExit() override;

    void backAnimation();
    void updateAnimationWord(float dt);
    void startCheck(float dt);
    void setPercent(int percent);
    void refreshPercent();
    void progressUpdate(float dt);
    void startLua();

    void checkFinish() override;
    void checkOneFinish() override;
    void cancelBecauseOf() override {}
    // Outside a pass, no server has answered: the check tries again after a pause, and the
    // screen says so. A file that fails within a pass is not shown; the bar goes on.
    void failWithError() override;

    int tipNumber() const { return tipNumber_; }
    int shownPercent() const { return shownPercent_; }
    int targetPercent() const { return targetPercent_; }

  private:
    void showPercent();
    void showRetrying();
    int percentAtMarker() const;

    int tipNumber_ = 1;
    int shownPercent_ = 0;
    int targetPercent_ = 0;
    tern::Node* marker_ = nullptr;
    tern::Node* percentLabel_ = nullptr;
    tern::Node* tipsLabel_ = nullptr;
    // The end of a pass is told again after on-demand downloads, and may be told while the first
    // script runs: that script runs once per scene.
    bool firstScriptStarted_ = false;
    // Tries that no server answered since the screen last showed a percentage.
    int unansweredTries_ = 0;
};
