/*
 * Reads a log line by line, from a file or from text held in memory, and turns the lines into
 * frames through a parser chosen from the first lines. Open or OpenText must come first. Each
 * calls Recognise, which reads ahead until it has kRecognitionLines non-blank lines, keeps every
 * line it read (blank ones too) with its cut flag in ahead_, and picks the format. Next then
 * replays the kept lines before reading new ones, numbers every line, and notes each skipped line
 * with its reason in skipped_.
 */
#include "buslogs/log_reader.h"

#include "text.h"

namespace buslogs {

bool LogReader::Open(const std::string& path, std::string shownName, platform::FileProblem* problem,
                     std::uint64_t maxBytes) {
  name_ = std::move(shownName);
  // If the file cannot be opened, no LineReader is made and ReadLine later reports no lines.
  if (!file_.Open(path, problem, maxBytes)) return false;
  lines_ = std::make_unique<platform::LineReader>(file_, kMaxLogLine);
  Recognise();
  // A read problem met while reading ahead in Recognise makes the whole call fail.
  if (problem_) {
    if (problem != nullptr) *problem = problem_;
    return false;
  }
  return true;
}

void LogReader::OpenText(std::string_view text, std::string shownName, const LogFormat* format) {
  name_ = std::move(shownName);
  text_ = text;
  fromText_ = true;
  Recognise(format);
}

bool LogReader::ReadLine(std::string& line, bool& cut) {
  cut = false;
  if (!fromText_) {
    if (lines_ == nullptr || !lines_->Next(line, &cut)) {
      if (lines_ != nullptr && lines_->Problem()) problem_ = lines_->Problem();
      return false;
    }
    return true;
  }
  if (text_.empty()) return false;
  const std::size_t end = text_.find('\n');
  const std::string_view whole = text_.substr(0, end);
  // The last line needs no newline; after it text_ is empty and the next call returns false, so a
  // text ending in '\n' yields no empty line after it.
  text_ = end == std::string_view::npos ? std::string_view{} : text_.substr(end + 1);
  cut = whole.size() > kMaxLogLine;
  line.assign(whole.substr(0, kMaxLogLine));
  return true;
}

// The first lines that are not blank tell the format; they are kept to be parsed in their turn.
void LogReader::Recognise(const LogFormat* format) {
  std::vector<std::string> firstLines;
  std::string line;
  bool cut = false;
  while (firstLines.size() < kRecognitionLines && ReadLine(line, cut)) {
    ahead_.push_back(line);
    aheadCut_.push_back(cut);
    if (!text::IsBlankLine(line)) firstLines.push_back(line);
  }
  // A format given by the caller wins over detection.
  format_ = format != nullptr ? format : &DetectLogFormat(firstLines);
  parser_ = format_->create();
}

bool LogReader::Next(LogFrame& frame) {
  while (true) {
    bool cut = false;
    // Lines read ahead during recognition come first, in order; once all are replayed the buffers
    // are emptied, so later lines come from ReadLine.
    if (aheadNext_ < ahead_.size()) {
      line_.swap(ahead_[aheadNext_]);
      cut = aheadCut_[aheadNext_];
      if (++aheadNext_ == ahead_.size()) {
        ahead_.clear();
        aheadCut_.clear();
        aheadNext_ = 0;
      }
    } else if (!ReadLine(line_, cut)) {
      return false;
    }
    // Every line counts, blank and cut ones included, so skip notes name the line as it stands in
    // the log.
    ++lineNumber_;
    if (cut) {
      skipped_.Note(name_, lineNumber_, "longer than 4096 characters");
      continue;
    }
    std::string_view whyNot;
    switch (parser_->Parse(line_, frame, whyNot)) {
      case LineKind::Frame:
        // Kept so a caller can still name this frame's line after later reads.
        frameLine_ = lineNumber_;
        return true;
      case LineKind::Other:
        break;
      case LineKind::Skipped:
        skipped_.Note(name_, lineNumber_, whyNot);
        break;
    }
  }
}

}  // namespace buslogs
