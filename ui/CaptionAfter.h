#pragma once

#include <string>

#include "platform/core/Component.h"

namespace plk {

class Text;

// Keeps a caption just after the drawn end of the value before it on the same row ("327.7K followers
// to the next level"), however wide the value grows; both are start-aligned labels.
class CaptionAfter : public Component {
 public:
  Text* value = nullptr;
  Text* caption = nullptr;
  float gap = 12;
  // The caption's right edge stays here (in the row's parent), so a long value narrows the caption.
  float rowRight = 0;

  void Update() override;

 private:
  std::string _placedFor;
  bool _placed = false;
};

}  // namespace plk
