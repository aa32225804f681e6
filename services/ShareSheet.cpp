/*
 * Keeps the current share request and lets the sheet's buttons act on it. Share and Fail both
 * replace the whole content and open the window, one with a request, the other with an emptied one
 * and a reason. The actions take an empty file path to mean that there is nothing to share, and
 * report through Say.
 */
#include "services/ShareSheet.h"

#include <filesystem>

#include "platform/core/Animator.h"
#include "platform/core/Clipboard.h"
#include "platform/core/GameObject.h"
#include "platform/core/RawImage.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/UrlOpener.h"

namespace plk {

void ShareSheet::Share(ShareRequest request, std::shared_ptr<Texture> picture) {
  _request = std::move(request);
  if (subject_text) subject_text->text = _request.subject;
  if (message_text) message_text->text = _request.text;
  if (status_text) status_text->text.clear();
  if (preview) {
    preview->texture = std::move(picture);
    // Tests the widget's texture, since `picture` has been moved from by now; without a picture
    // the preview is hidden.
    preview->Object().SetActive(preview->texture != nullptr);
  }
  if (anim) anim->SetBool("isOpened", true);
}

void ShareSheet::Fail(const std::string& why) {
  // Emptying the request turns off OpenImage, ShowFolder and CopyText, so none of them can act on
  // the previous share.
  _request = {};
  if (subject_text) subject_text->text.clear();
  if (message_text) message_text->text.clear();
  if (preview) {
    preview->texture.reset();
    preview->Object().SetActive(false);
  }
  Say(shareFailed_s, why);
  if (anim) anim->SetBool("isOpened", true);
}

void ShareSheet::Say(const LocalizedText& text, const std::string& detail) {
  if (!status_text) return;
  status_text->text = Localize(text, GetScene().prefs);
  if (!detail.empty()) status_text->text += " (" + detail + ")";
}

void ShareSheet::OpenImage() {
  if (_request.file.empty()) return;
  if (!GetScene().services.urls->OpenLocal(_request.file)) Say(openFailed_s);
}

void ShareSheet::ShowFolder() {
  if (_request.file.empty()) return;
  std::string folder = std::filesystem::path(_request.file).parent_path().string();
  if (!GetScene().services.urls->OpenLocal(folder)) Say(openFailed_s);
}

void ShareSheet::CopyText() {
  // The file path, not the text, tells whether a share is present.
  if (_request.file.empty()) return;
  std::string error;
  if (GetScene().services.clipboard->SetText(_request.text, error)) {
    Say(copied_s);
  } else {
    GetScene().log.Warning(error);
    Say(copyFailed_s);
  }
}

void ShareSheet::CloseUI() {
  if (anim) anim->SetBool("isOpened", false);
}

}  // namespace plk
