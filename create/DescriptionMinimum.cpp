#include "create/DescriptionMinimum.h"

#include "create/VideoHandler.h"
#include "platform/base/Utf8.h"
#include "platform/core/InputField.h"

namespace plk {

void DescriptionMinimum::Update() {
  if (!field) return;
  const std::size_t typed = Utf8Length(field->text);
  const bool tooShort = typed < VideoHandler::kShortestDescription;
  if (hint && hint->ActiveSelf() != tooShort) hint->SetActive(tooShort);
  // With nothing typed the button's own cover already shows.
  const bool dim = tooShort && typed > 0;
  if (cover && cover->ActiveSelf() != dim) cover->SetActive(dim);
}

}  // namespace plk
