#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace plk {

class Text;

// A single-line text field. A tap focuses it; typed text goes in up to `characterLimit` characters
// (0: no limit), counted as characters, not bytes. The e-mail content type admits only the characters
// of an address.
class InputField : public Component {
 public:
  enum class ContentType { Standard, EmailAddress };

  std::string text;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  Text* textComponent = nullptr;  // shows `text`
  Text* placeholder = nullptr;    // shown while `text` is empty
  std::function<void(const std::string&)> onValueChanged;
  std::function<void(const std::string&)> onEndEdit;
  // Return and Escape while the field is edited: the edit ends, then these run (when set).
  std::function<void()> onSubmit;
  std::function<void()> onCancel;

  void SetText(std::string value);
  void Insert(std::string_view utf8);
  void Backspace();
  void EndEdit();
  void Submit();
  void Cancel();
  bool IsFocused() const;

  bool HandlesClick() const override { return true; }
  void OnPointerClick(const PointerEvent&) override;
  void Update() override;

 private:
  // The characters of `utf8` the field takes after the text `before`.
  std::string Admit(std::string_view utf8, std::string_view before) const;
};

}  // namespace plk
