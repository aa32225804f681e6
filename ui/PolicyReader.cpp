/*
 * Turns a policy page's markup into a title and sections, and opens and closes the window that
 * shows a policy. Read pulls one h1, h2 or p at a time out of the page with NextBlock and cleans
 * its inner markup with PlainText, so both helpers work on the same untouched view of the page.
 * Whether the reader is open is kept in its animator's "isOpened" flag alone; without an animator
 * it counts as closed. ReadPolicy lets another component open the reader without holding a pointer
 * to it.
 */
#include "ui/PolicyReader.h"

#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/UrlOpener.h"

namespace plk {

namespace {
// The element's text: tags dropped, entities decoded, runs of white space as one space.
std::string PlainText(std::string_view html) {
  std::string out;
  // White space seen but not yet written. It goes out just before the next visible character, so
  // blanks at the end vanish: " a  <b>b</b> " gives "a b".
  bool space = false;
  for (std::size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    if (c == '<') {
      std::size_t end = html.find('>', i);
      // A tag that is not closed ends the text, and what was gathered before it is kept.
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    if (c == '&') {
      static constexpr std::pair<std::string_view, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
      bool decoded = false;
      for (const auto& [name, ch] : kEntities)
        if (html.substr(i, name.size()) == name) {
          c = ch;
          // The loop's own ++i steps over the last character: "&lt;" is four long, so i moves by
          // three here. The decoded character is not looked at again for entities, so "&amp;lt;"
          // becomes "&lt;", not "<". A decoded "&nbsp;" still falls into the white space test
          // below.
          i += name.size() - 1;
          decoded = true;
          break;
        }
      (void)decoded;
    }
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The next element named one of h1, h2, p from `at`: its name and inner text, moving `at` past it.
bool NextBlock(std::string_view html, std::size_t& at, std::string& name, std::string_view& inner) {
  while ((at = html.find('<', at)) != std::string_view::npos) {
    for (std::string_view tag : {"h1", "h2", "p"}) {
      std::string open = "<" + std::string(tag);
      if (html.substr(at, open.size()) != open) continue;
      char after = at + open.size() < html.size() ? html[at + open.size()] : '\0';
      // The name has to end here, or "<pre>" would pass for a p.
      if (after != '>' && after != ' ') continue;
      std::size_t start = html.find('>', at);
      std::string close = "</" + std::string(tag) + ">";
      std::size_t end = start == std::string_view::npos ? start : html.find(close, start);
      // An element without its end stops the whole walk; Read then returns the blocks found so
      // far.
      if (end == std::string_view::npos) return false;
      name = tag;
      inner = html.substr(start + 1, end - start - 1);
      at = end + close.size();
      return true;
    }
    // Steps past this '<', which the next find would otherwise return again without end.
    ++at;
  }
  return false;
}
}  // namespace

PolicyReader::Page PolicyReader::Read(std::string_view html) {
  Page page;
  std::string name;
  std::string_view inner;
  for (std::size_t at = 0; NextBlock(html, at, name, inner);) {
    std::string text = PlainText(inner);
    if (name == "h1") {
      if (page.title.empty()) page.title = text;
    } else if (name == "h2") {
      page.sections.push_back({text, ""});
    } else if (!text.empty()) {
      // A paragraph before the first h2 still needs a section to go into, so one with an empty
      // heading is made.
      if (page.sections.empty()) page.sections.push_back({});
      std::string& body = page.sections.back().body;
      body += (body.empty() ? "" : "\n") + text;
    }
  }
  return page;
}

void PolicyReader::OpenUI() {
  if (anim) anim->SetBool("isOpened", true);
}

void PolicyReader::CloseUI() {
  if (anim) anim->SetBool("isOpened", false);
}

bool PolicyReader::IsOpen() const {
  return anim && anim->GetBool("isOpened");
}

void PolicyReader::OpenInBrowser() {
  const std::string& file = Localize(page, GetScene().prefs);
  if (!file.empty()) GetScene().services.urls->OpenLocal(file);
}

void ReadPolicy(Component& from) {
  if (auto* reader = from.GetScene().FindObjectOfType<PolicyReader>()) reader->OpenUI();
}

}  // namespace plk
