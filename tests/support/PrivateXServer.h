#pragma once

#include <string>
#include <sys/types.h>

namespace corvane::testing {

// An X server of the test's own (Xvfb, one screen, no TCP), so window tests
// never touch the user's desktop and run on headless machines. Started by the
// constructor, stopped with the object. No window manager runs on it.
class PrivateXServer {
public:
    // Starts Xvfb with one screen of `width` × `height` pixels and waits until it
    // takes connections. On failure the test fails and display() is empty.
    explicit PrivateXServer(int width = 1512, int height = 982);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The display name (":42"), for DISPLAY or xcb_connect.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace corvane::testing
