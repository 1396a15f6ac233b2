#!/usr/bin/env bash
# The layers point one way: runtime <- platform <- classlib <- framework <-
# game, world, promo <- app. Every include of a layer's files names its own
# layer or one below it, by the layer's folder ("runtime/log.h"); game, world
# and promo stand on one floor and may include each other. An include that
# climbs ("../") or names a higher layer is reported with its file and line.
#   check_layers.sh SOURCE_ROOT
set -u
root=${1:?usage: check_layers.sh SOURCE_ROOT}
cd "$root" || exit 2
layers=(runtime platform classlib framework game world promo app)
# The floor of each layer; a layer may include any layer whose floor is not higher.
declare -A floor=([runtime]=0 [platform]=1 [classlib]=2 [framework]=3 [game]=4 [world]=4 [promo]=4 [app]=5)
status=0
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}; text=${rest#*:}
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<< "$text")
    case $target in
      */../*|../*)
        echo "$file:$line: include climbs out of its folder: $target"; status=1; continue ;;
    esac
    top=${target%%/*}
    [ -n "${floor[$top]+x}" ] || continue  # the layer's own generated or system headers
    if (( floor[$top] > floor[$layer] )); then
      echo "$file:$line: $layer includes $top, a higher layer: $target"
      status=1
    fi
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" --include='*.h' --include='*.cpp')
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
