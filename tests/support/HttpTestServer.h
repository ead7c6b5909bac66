/*
 * Construction forks the child with a pipe on its standard input and one on its output, then reads
 * the port from the output. Any failure leaves the port at 0, so isRunning() has to be checked
 * before baseUrl() is used. The input pipe stays open for the object's life, and closing it is the
 * child's signal to end.
 */
#pragma once

// A loopback HTTP server for tests: tests/support/http_update_server.py run
// by python3 over a folder, started with a bounded wait for its port and
// stopped (and reaped) when the object goes away.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class HttpTestServer {
public:
    explicit HttpTestServer(const std::string& root) { start(root); }
    ~HttpTestServer() { stop(); }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    void start(const std::string& root) {
        int out[2], in[2];
        if (pipe(out) != 0) return;
        if (pipe(in) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        const std::string script = std::string(VEK2_SOURCE_DIR) + "/tests/support/http_update_server.py";
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execlp("python3", "python3", script.c_str(), root.c_str(), static_cast<char*>(nullptr));
            // Reached only if python3 could not be started; _exit skips the exit handlers and
            // buffers copied from the test process.
            _exit(127);
        }
        // With the parent's copy of the write end closed, a child that dies early gives end of
        // file, and readPort stops at once.
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        readPort(out[0]);
        close(out[0]);
    }

    // Waits at most 20 seconds for the "PORT n" line.
    void readPort(int fd) {
        std::string line;
        for (int waited = 0; waited < 200 && line.find('\n') == std::string::npos; ++waited) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[64];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        int port = 0;
        if (std::sscanf(line.c_str(), "PORT %d", &port) == 1) m_port = port;
    }

    void stop() {
        if (m_stdin >= 0) close(m_stdin);
        m_stdin = -1;
        if (m_pid <= 0) return;
        // Allows about one second, 50 rounds of 20 ms, for the child to end by itself before it is
        // killed.
        for (int waited = 0; waited < 50; ++waited) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
            usleep(20000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
};
