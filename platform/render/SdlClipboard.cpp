/*
 * Copies text to and from the system clipboard through SDL, turning a failed write into a message.
 */
#include "platform/render/SdlClipboard.h"

#include <SDL.h>

namespace plk {

bool SdlClipboard::SetText(const std::string& text, std::string& error) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  error = std::string("the clipboard did not take the text: ") + SDL_GetError();
  return false;
}

std::string SdlClipboard::GetText() const {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL allocated this buffer, so SDL has to free it.
  SDL_free(text);
  return out;
}

}  // namespace plk
