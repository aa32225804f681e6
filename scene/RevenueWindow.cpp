/*
 * Connects a shared reward window to a RevenueHandler, which sits on the window itself and gets
 * pointers to the texts it writes. The window is tagged so it can be found without a pointer, and
 * the ad button is returned with the handler for the caller to wire.
 */
#include "game/Tags.h"
#include "income/RevenueHandler.h"
#include "scene/Builders.h"

namespace plk::sceneui {

AdOffer<RevenueHandler> BuildRevenueWindow(Ui& ui, GameObject& canvasRoot) {
  RewardWindow window = BuildRewardWindow(ui, canvasRoot,
                                          {.name = "RevenueWindow",
                                           .buttonPrefix = "",
                                           .style = Animator::WindowStyle::SlideUp,
                                           .picture = "coin",
                                           .pictureColour = "gold"});
  window.window->SetTag(tags::kRevenue);
  RevenueHandler& revenue = window.window->AddComponent<RevenueHandler>();
  revenue.revenue_s = ui.content().TextPair("revenue_title");
  revenue.get_s = ui.content().TextPair("revenue_take");
  revenue.withAD_s = ui.content().TextPair("revenue_with_ad");
  revenue.revenue_text = window.title;
  // The handler gets no pointer to the note, so its text is set here once.
  window.note->text = ui.Say("revenue_note");
  revenue.salary_text = window.amount;
  revenue.salaryWithAD_text = window.amountWithAd;
  window.take->AddListener([&revenue] { revenue.BackAndTakeWithoutAD(); });
  revenue.get_text = window.takeCaption;
  revenue.withAD_text = window.withAdCaption;
  return {&revenue, window.withAd};
}

}  // namespace plk::sceneui
