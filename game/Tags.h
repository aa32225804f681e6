#pragma once

#include <array>

// The tags by which components find their partners in the scene: the scene sets them, components look
// them up, both through these names.
namespace plk::tags {

// SaveScript and TextsHandler.
inline constexpr char kGameManager[] = "GameManager";
inline constexpr char kPanelHandler[] = "PanelHandler";
// The feed's VideoSwipe.
inline constexpr char kVideoSwipe[] = "VideoSwipe";
// Every video panel.
inline constexpr char kVideoPrefab[] = "VideoPrefab";
// The composer's VideoHandler.
inline constexpr char kVids[] = "Vids";
// The DealsContainer of the inbox.
inline constexpr char kDeals[] = "Deals";
// The heat meter.
inline constexpr char kECpm[] = "eCPM";
// The RevenueHandler and its window.
inline constexpr char kRevenue[] = "Revenue";
// The flying bonus window.
inline constexpr char kBonusUi[] = "bonus_UI";
// The dot on the upgrades button.
inline constexpr char kNotificationUpg[] = "notification_upg";
// The parent of effect copies and floating texts.
inline constexpr char kParticles[] = "Particles";
// The effects: the money burst, the level-up burst, the hearts of a like, the heat meter's flames and
// the composer's notes.
inline constexpr char kParticleSystem[] = "ParticleSystem";
inline constexpr char kParticleSystemLevel[] = "ParticleSystemLevel";
inline constexpr char kParticleSystemHearth[] = "ParticleSystemHearth";
inline constexpr char kHomeParticles[] = "HomeParticles";
inline constexpr char kNotesParticles[] = "NotesParticles";
// The camera screen's WebCam.
inline constexpr char kWebcam[] = "webcam";

// The effects player (SoundsManager) and the music (Soundtrack).
inline constexpr char kAudioManager[] = "AudioManager";
// The comments window's handler, its countdown line, its list of rows, and every comment row.
inline constexpr char kCommentsHandler[] = "CommentsHandler";
inline constexpr char kCommentsTimer[] = "CommentsTimer";
inline constexpr char kCommentContent[] = "commentContent";
inline constexpr char kComment[] = "comment";

// The ad manager (AdManager, AdMobManager) and the reward flows (AdMobManagerExtension).
inline constexpr char kAdManager[] = "AdManager";
inline constexpr char kAdManagerExtension[] = "AdManagerExtension";
// The profile editor and the profile picture it sets.
inline constexpr char kProfileEditor[] = "ProfileEditor";
inline constexpr char kAvatar[] = "avatar";

// Every tag above, for the checks of the built scene.
inline constexpr std::array kAll{kGameManager,
                                 kPanelHandler,
                                 kVideoSwipe,
                                 kVideoPrefab,
                                 kVids,
                                 kDeals,
                                 kECpm,
                                 kRevenue,
                                 kBonusUi,
                                 kNotificationUpg,
                                 kParticles,
                                 kParticleSystem,
                                 kParticleSystemLevel,
                                 kParticleSystemHearth,
                                 kHomeParticles,
                                 kNotesParticles,
                                 kWebcam,

                                 kAudioManager,
                                 kCommentsHandler,
                                 kCommentsTimer,
                                 kCommentContent,
                                 kComment,
                                 kAdManager,
                                 kAdManagerExtension,

                                 kProfileEditor,
                                 kAvatar};

// The window a spot plays in: active exactly while an advertisement covers the screen, so what holds
// still behind one (the heat meter, a flying bonus, the next deal's countdown) finds it by this tag only
// then. Not in kAll, whose tags are all found at the start.
inline constexpr char kAdSpot[] = "AdSpot";

}  // namespace plk::tags
