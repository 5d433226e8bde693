// Input and output streams of the installer's utility library, created in
// the static pool, and the process-wide assertion checker.
#pragma once

#include <cstdio>

#include "Common/Allocators.h"
#include "Common/CommonString.h"

namespace Common {

class DataBuffer {
 public:
  virtual ~DataBuffer() {}

 protected:
  virtual void Collect() {}
  string m_buffer;
};

class OutputStream : public virtual GlobalStaticAllocator {
 public:
  OutputStream() {}
  virtual ~OutputStream() {}
  virtual bool isOpen() = 0;
  void Write(const char* pData, const size_t& size) { Accept(pData, size); }
  OutputStream& operator<<(const char* pData);

 private:
  OutputStream(const OutputStream&);
  OutputStream& operator=(const OutputStream&);
  virtual void Accept(const char* pData, const size_t& size) = 0;
};

class OutputStreamToLog : public OutputStream {
 public:
  bool isOpen() override { return true; }

 private:
  void Accept(const char*, const size_t&) override {}
};

class OutputStreamToConsole : public OutputStream {
 public:
  bool isOpen() override { return true; }

 private:
  void Accept(const char* pData, const size_t& size) override;
};

class OutputStreamToFile : public OutputStream {
 public:
  OutputStreamToFile(const char* fileName, const bool& appendToFile);
  ~OutputStreamToFile() override;
  bool isOpen() override { return m_pFile != nullptr; }

 private:
  OutputStreamToFile(const OutputStreamToFile&);
  OutputStreamToFile& operator=(const OutputStreamToFile&);
  void Open(const char* fileName, bool appendToFile);
  void Accept(const char* pData, const size_t& size) override;
  FILE* m_pFile;
};

class OutputStreamToBuffer : public virtual DataBuffer, public virtual OutputStream {
 public:
  typedef list<char*, DefaultAllocator> PageList;
  explicit OutputStreamToBuffer(const size_t& bufferSize = 8192);
  ~OutputStreamToBuffer() override;
  bool isOpen() override { return true; }
  const string& buffer();
  void Clear();
  // For inspection (tests): pages held and bytes in the last one.
  size_t pageCount() const { return m_pageList.size(); }
  size_t lastPageSize() const { return m_lastPageSize; }

 private:
  void Accept(const char* pData, const size_t& size) override;
  void Collect() override;
  PageList m_pageList;
  size_t m_lastPageSize;
  size_t m_bufferSize;
};

class InputStream;
typedef void (*PFN_READ_MANIPULATOR)(InputStream&, string&);

class InputStream : public virtual GlobalStaticAllocator {
 public:
  InputStream() : m_pfnReadManipulator(readBuffer) {}
  virtual ~InputStream() {}
  virtual bool isOpen() = 0;
  virtual bool isEndOfStream() = 0;

  static void readCharacter(InputStream& s, string& target) { s.GetCharacter(target); }
  static void readLine(InputStream& s, string& target) { s.GetLine(target); }
  static void readBuffer(InputStream& s, string& target) { s.GetBuffer(target); }

  InputStream& operator<<(PFN_READ_MANIPULATOR pfnReadManipulator) {
    m_pfnReadManipulator = pfnReadManipulator;
    return *this;
  }
  InputStream& operator>>(string& buffer) {
    m_pfnReadManipulator(*this, buffer);
    return *this;
  }

 private:
  InputStream(const InputStream&);
  InputStream& operator=(const InputStream&);
  virtual void GetCharacter(string& character) = 0;
  virtual void GetLine(string& line) = 0;
  virtual void GetBuffer(string& buffer) = 0;
  PFN_READ_MANIPULATOR m_pfnReadManipulator;
};

class InputStreamFromFile : public InputStream {
 public:
  explicit InputStreamFromFile(const char* fileName);
  ~InputStreamFromFile() override;
  bool isOpen() override { return m_pFile != nullptr; }
  bool isEndOfStream() override;

 private:
  void GetCharacter(string& character) override;
  void GetLine(string& line) override;
  void GetBuffer(string& buffer) override;
  FILE* m_pFile;
};

class InputStreamFromBuffer : public virtual DataBuffer, public virtual InputStream {
 public:
  explicit InputStreamFromBuffer(const string& buffer) { m_buffer = buffer; }
  bool isOpen() override { return true; }
  bool isEndOfStream() override;

 private:
  void GetCharacter(string& character) override;
  void GetLine(string& line) override;
  void GetBuffer(string& buffer) override;
};

typedef shared_ptr<OutputStream> OutputStreamPtr;
typedef shared_ptr<InputStream> InputStreamPtr;

class Checker {
 public:
  static void RegisterOutputStream(OutputStreamPtr pOutputStream);
  static void UnRegisterAllOutputStreams();
  static void Pause();
  static void Resume();
  static void AssertFailed(const char* expression, const char* message, const char* file, int lineNumber);
};

}  // namespace Common
