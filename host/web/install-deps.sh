#!/usr/bin/env bash
# What the web build and its browser test need from Debian: Emscripten, Chromium, the Python client of
# Chromium's debugging protocol, brotli, fontTools and optipng for the staged site, and the bookworm source
# packages of the libraries (apt-get source).
set -euo pipefail

packages=(emscripten chromium python3-websocket dpkg-dev python3-brotli python3-fonttools optipng)
sources=/etc/apt/sources.list.d/tengames-bookworm-src.sources

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_sources=0
apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version: 2.26.5+dfsg-1$' || need_sources=1
[[ ${#missing[@]} -eq 0 && $need_sources -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
    echo "The web build needs, as root:"
    [[ $need_sources -eq 1 ]] && printf '  printf %q | sudo tee %s\n' \
        'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$sources"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
fi
if [[ $need_sources -eq 1 ]]; then
    cat >"$sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi
apt-get update -qq
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
