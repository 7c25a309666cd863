#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's example: gdbus starts the service through activation and converts a folder.
set -eu
dir=$(mktemp -d /tmp/braxel-gdbus-XXXXXX)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/in"
gm convert -size 40x30 gradient:red-blue "$dir/in/a.png"
gm convert -size 40x30 gradient:green-white "$dir/in/b.png"

reply=$(gdbus call --session --timeout 600 --dest com.tarnwell.Braxel --object-path /clsBraxel \
  --method com.tarnwell.Braxel.clsBraxel.DoCommandLine "/S $dir/in/*.png /T $dir/out/*.jpg")
if [ "$reply" != "(0,)" ]; then
  echo "reply: $reply" >&2
  exit 1
fi
for name in a b; do
  if [ "$(head -c 3 "$dir/out/$name.jpg" | od -An -tx1 | tr -d ' \n')" != "ffd8ff" ]; then
    echo "$dir/out/$name.jpg is not a JPEG file" >&2
    exit 1
  fi
done
