// The checker ends the process through the C library's assertion routine,
// also in builds that switch assert() off.
#undef NDEBUG
#include <assert.h>

#include "Common/Streams.h"

#include <cstring>

namespace Common {

OutputStream& OutputStream::operator<<(const char* pData) {
  Accept(pData, strlen(pData));
  return *this;
}

void OutputStreamToConsole::Accept(const char* pData, const size_t&) {
  fputs(pData, stdout);
  fflush(stdout);
}

OutputStreamToFile::OutputStreamToFile(const char* fileName, const bool& appendToFile) : m_pFile(nullptr) {
  Open(fileName, appendToFile);
}

OutputStreamToFile::~OutputStreamToFile() {
  if (m_pFile) fclose(m_pFile);
}

void OutputStreamToFile::Open(const char* fileName, bool appendToFile) {
  m_pFile = fopen(fileName, appendToFile ? "ab" : "wb");
}

void OutputStreamToFile::Accept(const char* pData, const size_t& size) {
  if (!m_pFile || size == 0) return;
  fwrite(pData, size, 1, m_pFile);
  fflush(m_pFile);
}

OutputStreamToBuffer::OutputStreamToBuffer(const size_t& bufferSize)
    : m_lastPageSize(0), m_bufferSize(bufferSize ? bufferSize : 8192) {}

OutputStreamToBuffer::~OutputStreamToBuffer() { Clear(); }

void OutputStreamToBuffer::Accept(const char* pData, const size_t& size) {
  if (m_pageList.empty()) m_pageList.push_back(new char[m_bufferSize]);
  size_t done = 0;
  while (done < size) {
    size_t n = m_bufferSize - m_lastPageSize;
    if (n > size - done) n = size - done;
    memcpy(m_pageList.back() + m_lastPageSize, pData + done, n);
    m_lastPageSize += n;
    done += n;
    if (m_lastPageSize == m_bufferSize) {
      m_pageList.push_back(new char[m_bufferSize]);
      m_lastPageSize = 0;
    }
  }
}

void OutputStreamToBuffer::Collect() {
  if (m_pageList.empty()) return;
  size_t pages = m_pageList.size();
  size_t total = m_buffer.size() + (pages - 1) * m_bufferSize + m_lastPageSize;
  char* block = new char[total + 1];
  memcpy(block, m_buffer.c_str(), m_buffer.size());
  size_t at = m_buffer.size();
  while (!m_pageList.empty()) {
    char* page = m_pageList.front();
    size_t n = m_pageList.size() == 1 ? m_lastPageSize : m_bufferSize;
    memcpy(block + at, page, n);
    at += n;
    delete[] page;
    m_pageList.pop_front();
  }
  m_lastPageSize = 0;
  try {
    m_buffer.assign(block, total);
  } catch (...) {
    delete[] block;
    throw;
  }
  delete[] block;
}

const string& OutputStreamToBuffer::buffer() {
  Collect();
  return m_buffer;
}

void OutputStreamToBuffer::Clear() {
  for (PageList::iterator it = m_pageList.begin(); it != m_pageList.end(); ++it) delete[] *it;
  m_pageList.clear();
  m_lastPageSize = 0;
  m_buffer.clear();
}

InputStreamFromFile::InputStreamFromFile(const char* fileName) : m_pFile(fopen(fileName, "rb")) {}

InputStreamFromFile::~InputStreamFromFile() {
  if (m_pFile) fclose(m_pFile);
}

bool InputStreamFromFile::isEndOfStream() { return !m_pFile || feof(m_pFile); }

void InputStreamFromFile::GetCharacter(string& character) {
  if (isEndOfStream()) return;
  character = char(fgetc(m_pFile));
}

void InputStreamFromFile::GetLine(string& line) {
  if (isEndOfStream()) return;
  line.clear();
  string collected;
  int c = fgetc(m_pFile);
  // Collected in a local buffer: one allocation per line, not per byte.
  char chunk[256];
  size_t used = 0;
  while (c != EOF && c != '\n') {
    if (c != '\r' && c != '\0') {
      chunk[used++] = char(c);
      if (used == sizeof chunk) {
        collected += string(chunk, used);
        used = 0;
      }
    }
    c = fgetc(m_pFile);
  }
  if (used) collected += string(chunk, used);
  line = collected;
}

void InputStreamFromFile::GetBuffer(string& buffer) {
  if (isEndOfStream()) return;
  long pos = ftell(m_pFile);
  if (pos < 0 || fseek(m_pFile, 0, SEEK_END) != 0) return;
  long end = ftell(m_pFile);
  fseek(m_pFile, pos, SEEK_SET);
  size_t length = end > pos ? size_t(end - pos) : 0;
  char* block = new char[length + 1]();
  size_t got = fread(block, 1, length, m_pFile);
  try {
    buffer.assign(block, got);
  } catch (...) {
    delete[] block;
    throw;
  }
  delete[] block;
}

bool InputStreamFromBuffer::isEndOfStream() {
  Collect();
  return m_buffer.empty();
}

void InputStreamFromBuffer::GetCharacter(string& character) {
  if (isEndOfStream()) return;
  character = m_buffer[0];
  m_buffer = m_buffer.substr(1, string::npos);
}

void InputStreamFromBuffer::GetLine(string& line) {
  if (isEndOfStream()) return;
  size_t pos = m_buffer.find('\n', 0);
  if (pos == string::npos) {
    line = m_buffer;
    m_buffer.clear();
    return;
  }
  line = string(m_buffer.c_str(), pos);
  size_t rest = pos + 1;
  if (m_buffer[rest] == '\r') ++rest;
  m_buffer = m_buffer.substr(rest, string::npos);
}

void InputStreamFromBuffer::GetBuffer(string& buffer) {
  if (isEndOfStream()) return;
  buffer = m_buffer;
  m_buffer.clear();
}

namespace {
list<OutputStreamPtr>& registry() {
  static list<OutputStreamPtr> s_outputStreamList;
  return s_outputStreamList;
}
bool s_outputPaused = false;
}  // namespace

void Checker::RegisterOutputStream(OutputStreamPtr pOutputStream) { registry().push_back(pOutputStream); }
void Checker::UnRegisterAllOutputStreams() { registry().clear(); }
void Checker::Pause() { s_outputPaused = true; }
void Checker::Resume() { s_outputPaused = false; }

void Checker::AssertFailed(const char* expression, const char* message, const char* file, int lineNumber) {
  if (s_outputPaused) return;
  char text[512];
  snprintf(text, sizeof text, "CHECKX: Expression %s, %s failed in file %s line number %d\n", expression,
           message, file, lineNumber);
  for (list<OutputStreamPtr>::iterator it = registry().begin(); it != registry().end(); ++it) **it << text;
  snprintf(text, sizeof text, "%s, %s", expression, message);
  __assert_fail(text, file, unsigned(lineNumber), "Common::Checker::AssertFailed");
}

}  // namespace Common
