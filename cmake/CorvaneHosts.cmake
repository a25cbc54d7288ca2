# Network base addresses (scheme, host, optional port). A test build may point any of
# them at a loopback server: -DCORVANE_F1_API_BASE=http://127.0.0.1:8080
set(CORVANE_SNAPSHOT_HOST_BASE "" CACHE STRING "The maker's scores snapshot host; empty means none")
set(CORVANE_SNAPSHOT_STORE_BASE "https://api.apify.com" CACHE STRING "The key-value store holding the scores snapshot")
set(CORVANE_SNAPSHOT_STORE_ID "Qm7rTzLx2VbNe8KsY" CACHE STRING "Key-value store id of the scores snapshot record")
set(CORVANE_F1_API_BASE "https://api.jolpi.ca" CACHE STRING "Ergast-compatible F1 API")
set(CORVANE_LIVE_TIMING_BASE "https://api.openf1.org" CACHE STRING "Live F1 timing API")
set(CORVANE_MARKET_DATA_BASE "https://api.upstox.com" CACHE STRING "Market-data API")
set(CORVANE_INSTRUMENTS_BASE "https://assets.upstox.com" CACHE STRING "Instrument lists")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
add_library(corvane_build_settings INTERFACE)
target_include_directories(corvane_build_settings INTERFACE ${PROJECT_BINARY_DIR}/generated)
