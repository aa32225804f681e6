#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Texture.h"

namespace plk {

class Animator;
class RawImage;
class Text;

// What is shared: a subject, a message and its title, and one file by its path.
struct ShareRequest {
  std::string subject;
  std::string text;
  std::string title;
  std::string file;
};

// The desktop's share sheet, as a window of the game: the screenshot's preview, the message, and what
// a desktop can do with them: open the picture, show the folder it is in, copy the message.
class ShareSheet : public Component {
 public:
  Animator* anim = nullptr;
  RawImage* preview = nullptr;
  Text* subject_text = nullptr;
  Text* message_text = nullptr;
  // A line under the actions: what the last action did, or why the share could not be made.
  Text* status_text = nullptr;
  LocalizedText copied_s;
  LocalizedText copyFailed_s;
  LocalizedText openFailed_s;
  LocalizedText shareFailed_s;

  // Opens the sheet for `request`, showing `picture` (may be null).
  void Share(ShareRequest request, std::shared_ptr<Texture> picture);
  // Opens the sheet saying that there is nothing to share, and why.
  void Fail(const std::string& why);
  void OpenImage();
  void ShowFolder();
  void CopyText();
  void CloseUI();

  const ShareRequest& Request() const { return _request; }

 private:
  void Say(const LocalizedText& text, const std::string& detail = "");

  ShareRequest _request;
};

}  // namespace plk
