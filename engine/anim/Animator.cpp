/*
 * Plays the states of a controller by writing local transforms to the parts below its object. Each
 * frame, onFrame moves the time of the current state, and of the outgoing one during a fade, and
 * writePose then samples both clips and blends them. Starting a state only changes this playback
 * data; the parts follow at the next pose written. The tables of parts and tracks are built by
 * bind whenever the controller pointer differs from the one last bound.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine::anim {

ORE_DEFINE_COMPONENT(Animator)

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller).tooltip("The states this animator can play");
  t.field("speed", &Animator::speed).tooltip("Playback speed multiplier");
  t.readOnly("state", &Animator::stateName);
  t.readOnly("stateTime", &Animator::stateTime);
  t.op("Play", &Animator::Play);
  t.op("CrossFade", &Animator::CrossFade);
}

namespace {
const std::string kNoState;
}

const std::string& Animator::currentState() const {
  // The index is tested against the list because the controller can be replaced by one with fewer
  // states while an old index is still held.
  if (!controller || current_.state < 0 || current_.state >= static_cast<int>(controller->states.size()))
    return kNoState;
  return controller->states[static_cast<size_t>(current_.state)].name;
}

int Animator::stateIndex(const std::string& name) const {
  if (!controller) return -1;
  for (size_t i = 0; i < controller->states.size(); ++i)
    if (controller->states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::play(const std::string& state) { crossFade(state, controller ? controller->crossFade : 0); }

// An unknown name is logged and leaves the playback as it was. At most two states are blended: a
// fade begun during another starts from the state that was coming in and forgets the older one.
void Animator::crossFade(const std::string& state, float seconds) {
  const int index = stateIndex(state);
  if (index < 0) {
    log::error("{}: Animator has no state \"{}\"", object().name(), state);
    return;
  }
  if (current_.state >= 0 && seconds > 0) {
    previous_ = current_;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
  } else {
    previous_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
  }
  current_ = {index, 0};
}

void Animator::onStarted() {
  // A state chosen before the start is kept; the initial state is only used when there is none.
  if (current_.state < 0 && controller)
    if (const AnimatorState* s = controller->initialState()) crossFade(s->name, 0);
  writePose();
}

void Animator::onFrame() { advance(engine().time().deltaTime()); }

void Animator::advance(float dt) {
  if (!controller) return;
  // The state's own speed scales its clip time but not the fade. With dt 0.02, speed 2 and state
  // speed 0.5, the clip moves by 0.02 and the fade by 0.04. A negative speed runs clips backwards
  // while the fade stands still.
  const float step = dt * speed;
  auto stateSpeed = [&](int s) { return s >= 0 ? controller->states[static_cast<size_t>(s)].speed : 0.0f; };
  if (current_.state >= 0) current_.time += step * stateSpeed(current_.state);
  if (isFading()) {
    previous_.time += step * stateSpeed(previous_.state);
    fadeElapsed_ += std::max(0.0f, step);
  }
  writePose();
}

void Animator::bind() {
  parts_.clear();
  tracks_.clear();
  // Set before the early return, so that having no controller also counts as bound and is not
  // bound again each frame.
  bound_ = controller.get();
  if (!controller) return;
  for (const AnimatorState& s : controller->states)
    for (const Track& t : s.clip->tracks) {
      if (std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) { return p.path == t.path; }))
        continue;
      Part p;
      p.path = t.path;
      if (Transform* tr = transform().find(t.path)) {
        p.transform = tr;
        // The rest pose is whatever the part holds at the moment of binding. It stands in for each
        // channel a state does not animate.
        p.restPosition = tr->localPosition();
        p.restRotation = tr->localRotation();
        p.restScale = tr->localScale();
      } else {
        log::warning("{}: Animator: no part \"{}\" below the object (state \"{}\")", object().name(), t.path,
                     s.name);
      }
      // A part that was not found is added as well: its path is then warned about once, not per
      // state, and writePose skips it.
      parts_.push_back(std::move(p));
    }
  // Builds tracks_[state][part] with null where a state does not move a part. The pointers lead
  // into the clips, so their track lists must not change while bound; only a new controller
  // pointer causes a rebuild.
  for (const AnimatorState& s : controller->states) {
    std::vector<const Track*> row;
    row.reserve(parts_.size());
    for (const Part& p : parts_) row.push_back(s.clip->track(p.path));
    tracks_.push_back(std::move(row));
  }
}

void Animator::writePose() {
  if (bound_ != controller.get()) bind();
  if (!controller || current_.state < 0) return;
  const auto& states = controller->states;
  const AnimationClip& clip = *states[static_cast<size_t>(current_.state)].clip;
  const float t = clip.clipTime(current_.time);
  const bool fading = isFading() && previous_.state >= 0;
  const AnimationClip* prevClip = fading ? states[static_cast<size_t>(previous_.state)].clip.get() : nullptr;
  const float pt = prevClip ? prevClip->clipTime(previous_.time) : 0;
  // The weight of the incoming state: 0.05 s into a fade of 0.2 s it is 0.25, so three quarters
  // still come from the outgoing pose.
  const float w = fading ? fadeElapsed_ / fadeDuration_ : 1;

  for (size_t i = 0; i < parts_.size(); ++i) {
    Part& part = parts_[i];
    Transform* tr = part.transform.get();
    if (!tr) continue;
    const Track* track = tracks_[static_cast<size_t>(current_.state)][i];
    // Starting from the rest pose makes a part without a track return to rest instead of keeping
    // what another state left there.
    Vec3 pos = part.restPosition, scale = part.restScale;
    Quat rot = part.restRotation;
    if (track) {
      pos = track->samplePosition(t).value_or(pos);
      rot = track->sampleRotation(t).value_or(rot);
      scale = track->sampleScale(t).value_or(scale);
    }
    if (prevClip) {
      const Track* pt_track = tracks_[static_cast<size_t>(previous_.state)][i];
      Vec3 ppos = part.restPosition, pscale = part.restScale;
      Quat prot = part.restRotation;
      if (pt_track) {
        ppos = pt_track->samplePosition(pt).value_or(ppos);
        prot = pt_track->sampleRotation(pt).value_or(prot);
        pscale = pt_track->sampleScale(pt).value_or(pscale);
      }
      pos = ppos + (pos - ppos) * w;
      scale = pscale + (scale - pscale) * w;
      rot = glm::normalize(glm::slerp(prot, rot, w));
    }
    // Writes only values that changed, so a held pose calls no setters.
    if (tr->localPosition() != pos) tr->setLocalPosition(pos);
    if (tr->localRotation() != rot) tr->setLocalRotation(rot);
    if (tr->localScale() != scale) tr->setLocalScale(scale);
  }
}

}  // namespace engine::anim
