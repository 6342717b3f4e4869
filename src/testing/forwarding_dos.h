// A DOS for tests that hands every call to another DOS, so that a test
// changes one call or looks at one thing by overriding it alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace dravolin {

class ForwardingDos : public Dos {
 public:
  explicit ForwardingDos(Dos& dos) : dos_(dos) {}

  DosResult Open(const char* name, std::uint8_t mode, std::int16_t& critical) override {
    return dos_.Open(name, mode, critical);
  }
  DosResult Create(const char* name, std::int16_t& critical) override {
    return dos_.Create(name, critical);
  }
  DosResult DuplicateHandle(std::uint16_t handle, std::int16_t& critical) override {
    return dos_.DuplicateHandle(handle, critical);
  }
  DosResult Close(std::uint16_t handle, std::int16_t& critical) override {
    return dos_.Close(handle, critical);
  }
  DosResult Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                 std::int16_t& critical) override {
    return dos_.Seek(handle, high, low, critical);
  }
  DosResult Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                 std::int16_t& critical) override {
    return dos_.Read(handle, buffer, n, critical);
  }
  DosResult Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                  std::int16_t& critical) override {
    return dos_.Write(handle, buffer, n, critical);
  }
  DosResult CreateNew(const char* name, std::int16_t& critical) override {
    return dos_.CreateNew(name, critical);
  }
  DosResult Commit(std::uint16_t handle, std::int16_t& critical) override {
    return dos_.Commit(handle, critical);
  }
  DosResult Rename(const char* from, const char* to, std::int16_t& critical) override {
    return dos_.Rename(from, to, critical);
  }
  DosResult Delete(const char* name, std::int16_t& critical) override {
    return dos_.Delete(name, critical);
  }
  bool IsDevice(const char* name) override { return dos_.IsDevice(name); }
  void RemoveOnEnd(const char* name) override { dos_.RemoveOnEnd(name); }
  bool SameFile(const char* created, const char* opened) override {
    return dos_.SameFile(created, opened);
  }
  std::string_view ReadAhead(std::uint16_t handle) const override { return dos_.ReadAhead(handle); }
  void ReadOnAhead(std::uint16_t handle) override { dos_.ReadOnAhead(handle); }
  std::string LastErrorText() const override { return dos_.LastErrorText(); }

 private:
  Dos& dos_;
};

}  // namespace dravolin
