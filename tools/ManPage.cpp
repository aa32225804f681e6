// Writes the manual page from its template, filling in the options from the --help text, so the two
// never disagree.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"

namespace {

// Escapes a piece of running text for roff: backslashes, and a dot or quote that would start a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "  --frames N          run N frames…" becomes a tagged paragraph: the option in bold, its value in
// italics; lines indented under the description continue it.
std::string Options(const std::string& usage) {
  std::istringstream in(usage);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("  -", 0) == 0) {
      std::string option = Trim(line.substr(0, line.find("  ", 2)));
      std::string text = line.find("  ", 2) == std::string::npos ? "" : Trim(line.substr(line.find("  ", 2)));
      auto space = option.find(' ');
      out += ".TP\n\\fB" + Roff(option.substr(0, space)) + "\\fR";
      if (space != std::string::npos) out += " \\fI" + Roff(option.substr(space + 1)) + "\\fR";
      out += "\n" + Roff(text) + "\n";
    } else if (!Trim(line).empty() && !out.empty()) {
      out += Roff(Trim(line)) + "\n";
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plinkora_manpage TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream page;
  page << in.rdbuf();
  std::string text = page.str();
  const std::string marker = ".\\\" (the options of --help go here)\n";
  auto at = text.find(marker);
  if (!in || at == std::string::npos) {
    std::fprintf(stderr, "plinkora_manpage: %s has no line for the options\n", argv[1]);
    return 1;
  }
  text.replace(at, marker.size(), Options(plk::UsageText()));
  std::ofstream out(argv[2]);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "plinkora_manpage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
