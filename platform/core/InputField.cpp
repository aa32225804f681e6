/*
 * Edits one line of text, passing new input through a filter and a length limit before reporting a
 * change. The scene holds the focus, so a field is focused only while the scene names it. Update
 * copies the text to its display each time it runs.
 */
#include "platform/core/InputField.h"

#include <cstring>

#include "platform/base/Utf8.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
bool EmailCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The zero test is needed because strchr also matches the string's terminator.
  return c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~.@", c) != nullptr;
}
}  // namespace

// Works byte by byte. UTF-8 bytes of multi-byte characters never equal a line break, so they pass
// whole, except in an email field, which drops them. `before` is the text already present, so a
// second @ is refused across inserts too.
std::string InputField::Admit(std::string_view utf8, std::string_view before) const {
  std::string out;
  for (char c : utf8) {
    if (c == '\n' || c == '\r') continue;  // single line
    if (contentType == ContentType::EmailAddress) {
      if (!EmailCharacter(c)) continue;
      if (c == '@' && (before.find('@') != before.npos || out.find('@') != out.npos)) continue;
    }
    out += c;
  }
  return out;
}

void InputField::SetText(std::string value) {
  std::string admitted = Admit(value, "");
  if (characterLimit > 0)
    admitted = std::string(Utf8Prefix(admitted, static_cast<std::size_t>(characterLimit)));
  if (admitted == text) return;
  text = std::move(admitted);
  if (onValueChanged) onValueChanged(text);
}

void InputField::Insert(std::string_view utf8) {
  if (!Utf8Valid(utf8)) return;
  std::string admitted = Admit(utf8, text);
  if (characterLimit > 0) {
    std::size_t used = Utf8Length(text);
    // The sizes are unsigned, so text already over the limit must give 0 rather than wrap around.
    // Limit 10 with 8 used leaves 2.
    std::size_t room = used >= static_cast<std::size_t>(characterLimit) ? 0 : characterLimit - used;
    admitted = std::string(Utf8Prefix(admitted, room));
  }
  if (admitted.empty()) return;
  text += admitted;
  if (onValueChanged) onValueChanged(text);
}

void InputField::Backspace() {
  if (text.empty()) return;
  Utf8PopBack(text);
  if (onValueChanged) onValueChanged(text);
}

void InputField::EndEdit() {
  if (!IsFocused()) return;
  // Focus is released first, so onEndEdit runs after the field has let go of it.
  GetScene().Focus(nullptr);
  if (onEndEdit) onEndEdit(text);
}

// onEndEdit comes before onSubmit, and onSubmit runs even if the field had no focus.
void InputField::Submit() {
  EndEdit();
  if (onSubmit) onSubmit();
}

void InputField::Cancel() {
  EndEdit();
  if (onCancel) onCancel();
}

bool InputField::IsFocused() const {
  return GetScene().FocusedInput() == this;
}

void InputField::OnPointerClick(const PointerEvent&) {
  GetScene().Focus(this);
}

void InputField::Update() {
  if (textComponent) textComponent->text = text;
  if (placeholder) placeholder->Object().SetActive(text.empty() && !IsFocused());
}

}  // namespace plk
