#!/usr/bin/env bash
# Regenerates the stock category clips (assets/clips/<name>.mp4) and their thumbnails (<name>.png) from
# ffmpeg's generated sources alone, so the game ships no third-party footage.
# Usage: scripts/make-clips.sh [name ...]   (no names: every clip)
#        scripts/make-clips.sh --colours [name ...]   only rewrites the first-frame colours in data/
# The first-frame colours of each clip go into data/categories.json as "firstFrame".
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=assets/clips
# Every picture is designed on a 540 x 960 canvas (W, H: the positions and sizes in pixels below refer to
# it) and the clips come out at the full 1080 x 1920 (OW, OH), so they stay sharp on a 1080-wide screen:
# palettes apply after the upscale, which keeps their edges crisp, and still layers are drawn at full size.
W=540
H=960
OW=1080
OH=1920
FPS=30
FRAMES=180 # 6 s; every motion below repeats after exactly this many frames so the clip loops.
JOBS=${JOBS:-$(nproc)}

# Phase that turns once per clip: anything periodic in it loops seamlessly.
PH='(T*1.0471975512)'

# Channel value (0-255) of a #RRGGBB colour; $2 is 0 for red, 1 for green, 2 for blue.
chan() {
  local hex=${1#\#}
  echo $((16#${hex:$((2 * $2)):2}))
}

# Piecewise-linear palette for one channel as an expression of lutrgb's `val`.
# Stops are "position:#RRGGBB" with positions rising from 0 to 255.
ramp() {
  local c=$1
  shift
  local pos=() col=() s
  for s in "$@"; do
    pos+=("${s%%:*}")
    col+=("$(chan "${s#*:}" "$c")")
  done
  local n=${#pos[@]} i
  local expr="${col[$((n - 1))]}"
  for ((i = n - 2; i >= 0; i--)); do
    local a=${pos[$i]} b=${pos[$((i + 1))]}
    expr="if(lt(val,$b),lerp(${col[$i]},${col[$((i + 1))]},(val-$a)/$((b - a))),$expr)"
  done
  echo "$expr"
}

# lutrgb filter mapping a grey image through a palette given as ramp stops.
palette() {
  echo "format=rgb24,lutrgb=r='$(ramp 0 "$@")':g='$(ramp 1 "$@")':b='$(ramp 2 "$@")'"
}

# Pseudo-random number in [0, 1) from two cell coordinates; pure, so every run draws the same picture.
rnd() {
  echo "mod(sin(($1)*12.9898+($2)*78.233)*43758.5453,1)"
}

# Grey canvas of the given size for geq to paint on; "still" gives a single frame for layers that never move.
canvas() {
  echo "nullsrc=s=$1:r=$FPS${2:+:d=0.03},format=${3:-gray}"
}

MONO=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf

# Still layers are drawn at twice the size and shrunk, which smooths their hard edges.
SHRINK="scale=$OW:$OH:flags=area"

# Brings a layer drawn at the design size (or smaller) up to the output size.
UP="scale=$OW:$OH:flags=bicubic"

# Repeats a single-frame layer for the whole clip.
STILL="loop=loop=-1:size=1,setpts=N/$FPS/TB"

# --- clips: each prints a filtergraph whose last chain is unlabelled and yields at least $FRAMES frames ---

clip_lava_lamp() {
  # Metaballs drifting up and down: the field is the sum of r^2/d^2 over the blobs.
  local blobs=(
    "0.12 1 2 0.0 0.3" "0.15 2 1 1.7 2.1" "0.10 1 3 3.1 0.9"
    "0.13 3 1 4.4 4.0" "0.11 2 2 5.5 1.3" "0.09 1 1 2.4 5.2"
  )
  local sum="0" b r fx fy px py
  for b in "${blobs[@]}"; do
    read -r r fx fy px py <<<"$b"
    sum="$sum+$r*$r/(pow(ld(1)-0.5-0.27*sin(ld(0)*$fx+$px),2)+pow(ld(2)-0.889-0.72*sin(ld(0)*$fy+$py),2)+0.0001)"
  done
  echo "$(canvas 180x320),geq=lum='st(0,$PH);st(1,X/W);st(2,Y/W);255*(1-exp(-0.7*($sum)))',
    $UP,
    $(palette 0:#1A1430 70:#2E1D45 112:#5A2350 124:#C4374A 132:#FF6B4A 190:#FF9A52 255:#FFD166),
    vignette=angle=0.5:dither=0"
}

clip_sunset() {
  # A still sky, sun and sea, with sun rays slowly turning and glints twinkling on the sea drawn over it.
  local c still=()
  for c in 0 1 2; do
    local top=$(chan "#1B1535" $c) mid=$(chan "#5B2A6E" $c) low=$(chan "#E2566B" $c) hor=$(chan "#FFB36B" $c)
    local sun=$(chan "#FFE3A6" $c) seaA=$(chan "#8A3A62" $c) seaB=$(chan "#1C1533" $c) path=$(chan "#E06A6A" $c)
    # 1 y, 3 distance to the sun, 4 colour, 5 depth below the horizon
    still[c]="st(1,Y/H);st(3,hypot(X/W-0.5,(ld(1)-0.56)*1.7778));
      if(lt(ld(1),0.62),
        st(4,if(lt(ld(1),0.3),lerp($top,$mid,ld(1)/0.3),
          if(lt(ld(1),0.5),lerp($mid,$low,(ld(1)-0.3)/0.2),lerp($low,$hor,(ld(1)-0.5)/0.12))));
        st(4,ld(4)+(255-ld(4))*0.2*exp(-ld(3)*5));
        if(lt(ld(3),0.16),lerp(ld(4),$sun,clip((0.16-ld(3))*80,0,1)),ld(4)),
        st(5,ld(1)-0.62);
        st(4,lerp($seaA,$seaB,clip(ld(5)/0.3,0,1)));
        lerp(ld(4),$path,0.6*exp(-pow((X/W-0.5)/(0.05+ld(5)*0.5),2))*clip(1-ld(5)*2.2,0,1)))"
  done
  # 0 x, 1 y, 2 phase, 3 distance to the sun, 5 depth below the horizon, 6 perspective, 7 u and 8 v of a glint cell
  local light="st(0,X/W);st(1,Y/H);st(2,$PH);
    if(lt(ld(1),0.62),
      st(3,hypot(ld(0)-0.5,(ld(1)-0.56)*1.7778));
      255*0.3*exp(-ld(3)*5)*(0.5+0.5*sin(12*atan2(ld(1)-0.56,ld(0)-0.5)+ld(2)))*gt(ld(3),0.16),
      st(5,ld(1)-0.62);st(6,0.06/(ld(5)+0.004));
      st(8,ld(6)*40);st(7,(ld(0)-0.5)*ld(6)*30+3*$(rnd 'floor(ld(8))' 0.5));
      255*clip(2.2*exp(-pow((mod(ld(7),1)-0.5)/0.22,2)-pow((mod(ld(8),1)-0.5)/0.13,2))
        *pow(0.5+0.5*sin(ld(2)*2+6.2832*$(rnd 'floor(ld(7))' 'floor(ld(8))')),4)
        *(0.1+0.9*exp(-pow((ld(0)-0.5)/(0.04+ld(5)*0.6),2))),0,1))"
  echo "$(canvas 1080x1920 still gbrp),geq=r='${still[0]}':g='${still[1]}':b='${still[2]}',$SHRINK,$STILL[scene];
    $(canvas 270x480),geq=lum='$light',$UP,$(palette 0:#000000 255:#FFE0A0),format=gbrp[light];
    [scene][light]blend=all_mode=screen"
}

clip_ocean_waves() {
  # Flat layered waves under a bright sky. Grey 0-39 is the sky; layer i covers 40i-40i+39 with foam at
  # its crest, so blending two neighbouring values (anti-aliasing) lands on the right palette colours.
  local layers="Y/H*39/0.4" i=1 base amp k m p s
  # Per layer: crest height, amplitude, waves across the screen, waves passing per loop, phase.
  local specs=("0.40 0.018 2 1 0.0" "0.50 0.024 3 -1 1.3" "0.61 0.030 2 2 2.6" "0.73 0.036 3 -2 0.7"
    "0.86 0.042 2 3 4.1")
  for s in "${specs[@]}"; do
    read -r base amp k m p <<<"$s"
    layers="st(1,Y/H-$base-$amp*sin(6.2832*X/W*$k-$m*ld(0)+$p)-0.4*$amp*sin(6.2832*X/W*$((k * 3))+2*$m*ld(0)+$p));
      if(gt(ld(1),0),$((i * 40))+min(ld(1)*600,39),$layers)"
    i=$((i + 1))
  done
  # A still sun and soft clouds, added onto the sky only (they fade out well above the first crest).
  local glow="st(1,X/W);st(2,Y/H*1.7778);
    255*clip(exp(-pow(hypot(ld(1)-0.74,ld(2)-0.22)/0.07,2)*3)*1.2+0.35*exp(-hypot(ld(1)-0.74,ld(2)-0.22)*6)
      +0.55*exp(-pow((ld(1)-0.22)/0.16,2)-pow((ld(2)-0.3)/0.035,2))
      +0.45*exp(-pow((ld(1)-0.34)/0.1,2)-pow((ld(2)-0.27)/0.03,2))
      +0.4*exp(-pow((ld(1)-0.9)/0.12,2)-pow((ld(2)-0.44)/0.028,2)),0,1)*clip((0.6-ld(2))*8,0,1)"
  echo "$(canvas 270x480),geq=lum='st(0,$PH);$layers',$UP,
    $(palette 0:#7BC8F0 39:#D9F3FB 40:#EAF8FF 46:#7FD3EA 79:#5FB8D9 80:#E4F6FF 86:#4AA3D0 119:#3A8FC4 \
      120:#D5EEFA 126:#3679B4 159:#2A6BA8 160:#C3E2F5 166:#275895 199:#1F4C86 200:#ACD0EB 206:#1C3D73 255:#173463),
      format=gbrp[sea];
    $(canvas ${OW}x$OH still),geq=lum='$glow',$STILL,$(palette 0:#000000 255:#FFFBEF),format=gbrp[sky];
    [sea][sky]blend=all_mode=screen"
}

clip_game_of_life() {
  # A toroidal soup with fading trails; the last second is crossfaded into the first so the loop has no jump.
  echo "life=s=36x64:rate=5:seed=2024:ratio=0.3:mold=4:life_color=#FF6B4A:death_color=#14111F:mold_color=#3B2D63,
    trim=start=5:end=13,setpts=PTS-STARTPTS,scale=$OW:$OH:flags=neighbor,
    drawgrid=w=30:h=30:t=4:c=#14111F,fps=$FPS,format=yuv420p,split[a][b];
    [a]trim=start=6:end=7,setpts=PTS-STARTPTS[tail];[b]trim=end=7,setpts=PTS-STARTPTS[head];
    [tail][head]xfade=transition=fade:duration=1:offset=0"
}

clip_fractal_dreams() {
  # One Mandelbrot frame, softened and swaying gently while the colours outside the set cycle once per loop.
  echo "mandelbrot=s=600x600:r=$FPS:start_x=-0.16:start_y=1.0405:start_scale=0.03:end_scale=0.03:maxiter=1500:
      outer=normalized_iteration_count:inner=black,
    trim=end_frame=1,format=gray,gblur=sigma=1,scale=1200:1200:flags=bicubic,$STILL,
    rotate=a='0.22*sin(2*PI*t/6)':c=black,crop=$W:$H,$UP,
    geq=lum='if(lt(p(X,Y),2),0,1+mod(p(X,Y)*0.7+255*T/6,255))',
    $(palette 0:#14111F 1:#14111F 40:#3B2166 90:#C43A6E 130:#FF6B4A 170:#FFD166 200:#7BDFF2 230:#2E2645 255:#14111F)"
}

clip_neon_tunnel() {
  # A rounded corridor of coral frames rushing past, its walls ruled by sky-blue lines towards the vanishing point.
  # 3 is a point's "radius" (a rounded-rectangle norm), 4 its depth; a frame passes every half second. The frames
  # are symmetric about the vanishing point, so only the lower right quarter is drawn and the rest mirrored.
  local cy=432 # vanishing point height (0.45 H)
  local quarter="st(1,X+0.5);st(2,(Y+0.5)*$W/$H);st(3,pow(pow(ld(1),6)+pow(ld(2),6),1/6));st(4,400/ld(3));
    st(5,abs(mod(ld(4)+T*2,1)-0.5)*ld(3)*ld(3)/400);
    255*clip(exp(-pow(ld(5)/3.5,2))+0.25*exp(-ld(5)/12),0,1)*clip((ld(3)-16)/200,0,1)"
  local walls="st(1,X-W/2);st(2,(Y-$cy)*W/H);st(3,pow(pow(abs(ld(1)),6)+pow(abs(ld(2)),6),1/6)+0.5);
    st(6,if(gt(abs(ld(1)),abs(ld(2))),ld(2)/abs(ld(1)),ld(1)/abs(ld(2))));
    st(5,abs(mod(ld(6)*3+0.5,1)-0.5)*ld(3)/3);
    255*clip(exp(-pow(ld(5)/1.8,2))+0.3*exp(-ld(5)/9),0,1)*clip((ld(3)-10)/200,0,1)"
  echo "$(canvas $((W / 2))x$((H - cy))),geq=lum='$quarter',split[q1][q2];[q1]hflip[ql];[ql][q2]hstack,split[b1][b2];
    [b1]crop=$W:$cy:0:0,vflip[top];[top][b2]vstack,$UP,
      $(palette 0:#14111F 90:#5A1E4A 190:#FF6B4A 255:#FFE1D6),format=gbrp[r];
    $(canvas ${W}x$H still),geq=lum='$walls',$UP,$STILL,
      $(palette 0:#000000 120:#1E5C73 210:#7BDFF2 255:#E8FBFF),format=gbrp[s];
    [r][s]blend=all_mode=screen,vignette=angle=0.5:dither=0"
}

clip_kaleidoscope() {
  # Plasma folded into eight mirrored wedges that turn by one wedge per loop.
  local e="st(0,$PH);st(1,X-W/2);st(2,Y-H/2);st(3,hypot(ld(1),ld(2)));
    st(4,abs(mod(atan2(ld(2),ld(1))+ld(0)/8,0.7854)-0.3927));
    st(5,ld(3)*cos(ld(4))/W);st(6,ld(3)*sin(ld(4))/W);
    128+42*sin(ld(5)*14+ld(0))+42*sin(ld(6)*19-ld(0)+sin(ld(5)*9+ld(0)))+40*sin(hypot(ld(5)-0.3,ld(6))*22-ld(0)*2)"
  echo "$(canvas 270x480),geq=lum='$e',$UP,
    $(palette 0:#14111F 45:#3B2166 85:#FF6B4A 120:#FFD166 150:#06D6A0 185:#7BDFF2 220:#8E5CD9 255:#14111F),
    vignette=angle=0.6:dither=0"
}

clip_aurora() {
  # Curtains of light over a still, starry sky and a mountain ridge: a bright green hem, violet rays above it.
  local ridge="(0.85-0.06*abs(sin(X/W*4.1+0.5))-0.035*abs(sin(X/W*9.7+1.3))-0.01*sin(X/W*31))"
  # 3 and 5: height above each curtain's hem; 4 and 6: its rays; 7: brightness along the first curtain.
  local curtain="st(0,$PH);st(1,X/W);st(2,Y/H);
    st(3,0.45+0.07*sin(6.2832*ld(1)*0.8+ld(0))+0.03*sin(6.2832*ld(1)*2.1-2*ld(0)+1)-ld(2));
    st(4,(0.55+0.45*sin(ld(1)*23+4*sin(ld(1)*7+ld(0))+2*ld(0)))*(0.65+0.35*sin(ld(1)*61-3*sin(ld(1)*4-ld(0))-ld(0))));
    st(7,0.4+0.6*pow(0.5+0.5*sin(ld(1)*5.3+ld(0)+1),2));
    st(5,0.62+0.04*sin(6.2832*ld(1)*1.3-ld(0)+2)-ld(2));
    st(6,0.55+0.45*sin(ld(1)*37-3*sin(ld(1)*5-ld(0))-ld(0)));
    255*clip((if(gt(ld(3),0),1.05*exp(-ld(3)/0.05)+0.9*ld(4)*exp(-ld(3)/0.2),exp(ld(3)/0.01))*ld(7)
      +0.6*if(gt(ld(5),0),1.1*exp(-ld(5)/0.03)+0.8*ld(6)*exp(-ld(5)/0.1),exp(ld(5)/0.008)))*lt(ld(2),$ridge),0,1)"
  local c sky=()
  for c in 0 1 2; do
    sky[c]="st(1,Y/H);st(2,$(rnd 'floor(X/W*270)' 'floor(Y/H*480)'));
      if(gt(ld(1),$ridge),lerp($(chan "#15142A" $c),$(chan "#09080F" $c),clip((ld(1)-0.75)*6,0,1)),
        lerp($(chan "#0E0D1C" $c),$(chan "#1A2444" $c),ld(1)/0.85)
        +(255-$(chan "#1A2444" $c))*gt(ld(2),0.996)*(ld(2)-0.996)*250*(1-ld(1)))"
  done
  echo "$(canvas 1080x1920 still gbrp),geq=r='${sky[0]}':g='${sky[1]}':b='${sky[2]}',$SHRINK,$STILL[sky];
    $(canvas 270x480),geq=lum='$curtain',$UP,
      $(palette 0:#000000 60:#2A1650 130:#7A3FA8 190:#06D6A0 255:#B8FFE6),format=gbrp[light];
    [sky][light]blend=all_mode=screen"
}

clip_retro_grid() {
  # A neon floor grid scrolling towards the viewer under a striped sun.
  local hy=0.58 c sky=()
  for c in 0 1 2; do
    sky[c]="st(1,Y/H);st(2,hypot(X/W-0.5,(ld(1)-0.43)*1.7778));
      st(3,if(lt(ld(1),0.4),lerp($(chan "#14111F" $c),$(chan "#4A1D5E" $c),ld(1)/0.4),
        lerp($(chan "#4A1D5E" $c),$(chan "#B8336A" $c),clip((ld(1)-0.4)/0.18,0,1))));
      if(gt(ld(1),$hy),$(chan "#1A0F2B" $c),
        if(lt(ld(2),0.3)*gt(sin((ld(1)-0.43)*95+1.6)+0.9-clip((0.43-ld(1))*9,0,1.6),0)+lt(ld(2),0.3)*lt(ld(1),0.43),
          lerp($(chan "#FFD166" $c),$(chan "#FF3D7F" $c),clip((ld(1)-0.16)/0.42,0,1)),
          ld(3)+(255-ld(3))*0.22*exp(-ld(2)*6)))"
  done
  # The floor is symmetric left to right: only its right half is drawn (1 is the height below the horizon).
  local fy=556
  local floor="st(1,Y+$fy-$H*$hy);if(lt(ld(1),1),0,
    st(2,160/ld(1));
    st(3,abs(mod(ld(2)+T,1)-0.5)*ld(1)*ld(1)/160);
    st(4,abs(mod((X+0.5)*2.2/ld(1),1)-0.5)*ld(1)/2.2);
    255*clip(exp(-pow(ld(3)/1.4,2))+exp(-pow(ld(4)/1.4,2))+0.3*exp(-ld(3)/6)+0.3*exp(-ld(4)/6),0,1)
      *clip(ld(1)/90,0,1))"
  echo "$(canvas 1080x1920 still gbrp),geq=r='${sky[0]}':g='${sky[1]}':b='${sky[2]}',$SHRINK,$STILL[sky];
    $(canvas $((W / 2))x$((H - fy))),geq=lum='$floor',split[f1][f2];[f1]hflip[fl];[fl][f2]hstack,pad=$W:$H:0:$fy,$UP,
      $(palette 0:#000000 110:#6A1F7A 200:#FF4FA3 255:#FFD6F0),format=gbrp[grid];
    [sky][grid]blend=all_mode=screen"
}

clip_hyperspace() {
  # Stars streaking outwards from the centre. Space is cut into cells by angle (150 wedges) and by log of the
  # radius (offset per wedge so no rings show), so cells grow as they fly out; 8 cells pass per loop, and which
  # cells hold a star repeats every 8 along a wedge. A star is drawn as a streak that brightens towards its head.
  local stars="st(1,X-W/2);st(2,Y-H/2);st(3,hypot(ld(1),ld(2))+1);
    st(4,(atan2(ld(2),ld(1))/6.2832+0.5)*150);
    st(5,log(ld(3))*4-T*4/3+$(rnd 'floor(ld(4))' 0.3));
    st(8,mod(ld(5),1));
    st(6,mod(floor(ld(5)),8));
    if(gt($(rnd 'floor(ld(4))' 'ld(6)'),0.76)*lt(ld(8),0.7),
      st(7,abs(mod(ld(4),1)-0.2-0.6*$(rnd 'floor(ld(4))+3.7' 'ld(6)'))*ld(3)*6.2832/150);
      255*exp(-pow(ld(7)/(0.8+ld(3)/300),2))*pow(ld(8)/0.7,2)*clip(ld(3)/220,0.2,1.5),0)"
  local c neb=()
  for c in 0 1 2; do
    neb[c]="st(1,X/W);st(2,Y/H);st(3,hypot(ld(1)-0.5,(ld(2)-0.5)*1.7778));
      st(4,0.5+0.25*sin(ld(1)*7+sin(ld(2)*5)*2)+0.25*sin(ld(2)*9-ld(1)*4));
      $(chan "#0D0B16" $c)+($(chan "#3B2166" $c)-$(chan "#0D0B16" $c))*ld(4)*exp(-ld(3)*2.2)
        +($(chan "#FF6B4A" $c)-$(chan "#0D0B16" $c))*0.35*pow(ld(4),3)*exp(-ld(3)*3)
        +($(chan "#7BDFF2" $c)-$(chan "#0D0B16" $c))*0.3*exp(-ld(3)*W/60)"
  done
  echo "$(canvas ${W}x$H still gbrp),geq=r='${neb[0]}':g='${neb[1]}':b='${neb[2]}',$UP,$STILL[neb];
    $(canvas ${W}x$H),geq=lum='$stars',$UP,$(palette 0:#000000 90:#2F3C8F 190:#7BDFF2 255:#FFFFFF),format=gbrp[stars];
    [neb][stars]blend=all_mode=screen"
}

clip_digital_rain() {
  # Columns of glyphs lit by falling drops; each column has its own speed (1-3 drops per loop) and phase.
  # Drawn at the output size: DejaVu Sans Mono Bold at 56 px advances 34 px a glyph and 50 px a line.
  local txt=$1/digital-rain.txt glyphs="0123456789ABCDEFHKXZ<>=+*#%" seed=42 r c line
  for ((r = 0; r < 40; r++)); do
    line=""
    for ((c = 0; c < 32; c++)); do
      seed=$(((seed * 1103515245 + 12345) % 2147483648))
      line+=${glyphs:$(((seed >> 16) % ${#glyphs})):1}
    done
    echo "$line"
  done >"$txt"
  # Drops advance ten times a second and light whole glyphs, so most frames repeat the one before; the mask is
  # drawn one pixel per glyph and blown up.
  local mask="st(2,mod((Y*25+12)/$H-floor(N/3)/60*(1+floor($(rnd X 1)*3))-$(rnd X 2),1));
    255*(0.07+(0.8*pow(clip((ld(2)-0.65)/0.35,0,1),2)+0.5*gt(ld(2),0.975))*gt($(rnd X 3),0.33))"
  echo "color=black:s=${OW}x$OH:r=$FPS:d=0.03,format=gray,drawtext=fontfile=$MONO:textfile=$txt:fontsize=56:
      fontcolor=white:x=0:y=0:line_spacing=0:expansion=none,$STILL[glyphs];
    $(canvas 32x39),geq=lum='$mask',scale=1088:1950:flags=neighbor,crop=$OW:$OH:0:0[mask];
    [glyphs][mask]blend=all_mode=multiply,$(palette 0:#0B0D12 40:#083A2E 140:#06D6A0 220:#B8FFE6 255:#FFFFFF)"
}

clip_pixel_city() {
  # Pixel art at a quarter of the size: a far and a near skyline scrolling at half and full speed over a dusk sky.
  # The near row repeats every 180 px and moves 1 px a frame, the far row every 90 px at half a pixel. The grey
  # value is a palette index: 0-99 the sky from top to horizon, then one band of ten per kind of pixel.
  local index="st(0,$PH);
    st(1,mod(X+floor(N/2),90));st(2,240-28-60-80*$(rnd 'floor(ld(1)/10)' 5));
    st(3,mod(X+N,180));st(4,240-28-25-85*$(rnd 'floor(ld(3)/15)' 9));
    if(gte(Y,228),if(between(Y,233,234)*lt(mod(X+2*N,12),6),115,105),
    if(gte(Y,ld(4))*lt(mod(ld(3),15),13),
      if(eq(Y,floor(ld(4)))*eq(mod(ld(3),15),6)*gt($(rnd 'floor(ld(3)/15)' 9),0.6)*gt(sin(ld(0)*4),0),145,
      if(gt(Y,ld(4)+2)*between(mod(ld(3),15),2,10)*gt(mod(ld(3),3),0)*lt(mod(Y,4),2)
        *gt($(rnd 'floor(ld(3)/3)' 'floor(Y/4)'),0.55),135,125)),
    if(gte(Y,ld(2))*lt(mod(ld(1),10),9),
      if(gt(Y,ld(2)+2)*between(mod(ld(1),10),2,7)*eq(mod(ld(1),2),0)*eq(mod(Y,3),0)
        *gt($(rnd 'floor(ld(1)/2)' 'floor(Y/3)'),0.7),165,155),
    if(lt(hypot(X-100,Y-46),9),175,
    if(gt($(rnd X Y),0.992)*lt(Y,150)*gt(sin(ld(0)*3+$(rnd Y X)*6.28),-0.3),185,Y*99/228)))))"
  local stops=(0:#14111F 52:#3B2166 99:#E0566B) colour v=100
  # street, street dash, near wall, near window, roof light, far wall, far window, moon, star
  for colour in "#17131F" "#FFD166" "#1B1528" "#FFD166" "#FF6B4A" "#2E2645" "#8A6FB0" "#FFE9B0" "#FFFFFF"; do
    stops+=("$v:$colour" "$((v + 9)):$colour")
    v=$((v + 10))
  done
  echo "$(canvas 135x240),geq=lum='$index',$(palette "${stops[@]}" 255:#FFFFFF),scale=$OW:$OH:flags=neighbor"
}

# One layer of tumbling paper pieces in cells of $1 x $2 px; the pattern repeats every $3 px vertically and falls
# $3 px per loop. A piece is a $4 x $5 (half sizes) rectangle turning in the picture plane and flipping about its
# long axis; $6 seeds the layer and cells whose random number exceeds $7 hold a piece. Leaves that number in
# register 4, the flip in 8 and the coverage (0-1) in 9.
confetti_layer() {
  echo "st(1,mod(Y-T/6*$3,$3));st(2,floor(X/$1)+$6);st(3,floor(ld(1)/$2));
    st(4,$(rnd 'ld(2)' 'ld(3)'));st(9,0);
    if(gt(ld(4),$7),
      st(5,mod(X,$1)-$1/2-($1/2-$4-4)*(2*mod(ld(4)*71.3,1)-1)-3*sin($PH+6.28*ld(4)));
      st(6,mod(ld(1),$2)-$2/2-($2/2-$4-1)*(2*mod(ld(4)*37.9,1)-1));
      st(7,6.2832*(ld(4)*3+T/6*(1+mod(floor(ld(4)*10),2))));
      st(8,cos(6.2832*(ld(4)*7+T/6*(1+mod(floor(ld(4)*20),3)))));
      st(9,clip($4*(0.15+0.85*abs(ld(8)))+0.5-abs(ld(5)*cos(ld(7))+ld(6)*sin(ld(7))),0,1)
        *clip($5+0.5-abs(ld(6)*cos(ld(7))-ld(5)*sin(ld(7))),0,1)));"
}

clip_confetti_party() {
  # One grey value per pixel packs the piece (25 x (colour + 1)) and its coverage (0-24); the near layer hides the
  # far one. Colours are coral, gold, mint and sky, each light or dark by how far the piece has flipped, and white.
  local near far c bg=()
  local colours=("#FF6B4A" "#C9503A" "#FFD166" "#C9A24F" "#06D6A0" "#05A57C" "#7BDFF2" "#5AA9BA" "#FFFFFF")
  near=$(confetti_layer 30 32 480 6 3 0 0.55)
  far=$(confetti_layer 18 20 240 3.5 2 40 0.78)
  local id="25*(1+if(gt(ld(4)*53-floor(ld(4)*53),0.8),8,floor(mod(ld(4)*53,1)*5)*2+lt(abs(ld(8)),0.5)))"
  local packed="$near if(gt(ld(9),0.02),$id+round(ld(9)*24),$far if(gt(ld(9),0.02),$id+round(ld(9)*18),0))"
  local lut=() i
  for c in 0 1 2; do
    lut[c]=0
    for ((i = ${#colours[@]} - 1; i >= 0; i--)); do
      lut[c]="if(eq(floor(val/25),$((i + 1))),$(chan "${colours[$i]}" $c),${lut[c]})"
    done
    bg[c]="st(1,hypot(X/W-0.5,(Y/H-0.35)*1.7778));
      lerp($(chan "#3B2166" $c),$(chan "#14111F" $c),clip(ld(1)/0.9,0,1))
      +40*exp(-pow(hypot(X-120,Y-260)/70,2))+30*exp(-pow(hypot(X-430,Y-180)/90,2))
      +25*exp(-pow(hypot(X-380,Y-700)/80,2))"
  done
  echo "$(canvas 270x480),geq=lum='$packed',split[p1][p2];
    [p1]format=rgb24,lutrgb=r='${lut[0]}':g='${lut[1]}':b='${lut[2]}',scale=$OW:$OH:flags=neighbor[colour];
    [p2]lut=c0='mod(val,25)*255/24',$UP[alpha];[colour][alpha]alphamerge[pieces];
    $(canvas ${W}x$H still gbrp),geq=r='${bg[0]}':g='${bg[1]}':b='${bg[2]}',$UP,$STILL[bg];
    [bg][pieces]overlay=format=gbrp"
}

clip_fire() {
  # Flames from warped sine turbulence whose phases rise with time, narrowing towards the sides, plus embers
  # drifting up in cells that repeat every 240 px.
  local heat="st(0,$PH);st(1,X/W);st(2,Y/H);
    st(3,sin(ld(1)*9+1.8*sin(ld(2)*6+3*ld(0))+sin(ld(1)*3-ld(0))));
    st(4,sin(ld(1)*23-1.2*sin(ld(2)*13+5*ld(0))+2*ld(0)));
    st(5,sin(ld(2)*17+6*ld(0)+2*sin(ld(1)*8+ld(0))));
    st(6,1.25*clip((ld(2)-0.22)/0.78,0,1)+0.2*ld(3)+0.12*ld(4)+0.1*ld(5)-0.22-0.6*pow(abs(ld(1)-0.5)*2,3));
    st(7,mod(Y+T/6*240,240));st(8,floor(X/18));st(9,floor(ld(7)/24));
    st(7,hypot(mod(X,18)-9-5*sin(ld(0)*2+6.28*$(rnd 'ld(8)' 'ld(9)')),mod(ld(7),24)-12));
    max(255*pow(clip(ld(6),0,1),1.3),gt($(rnd 'ld(8)+0.5' 'ld(9)'),0.8)*clip(2.2-ld(7),0,1)*(240-Y*0.2))"
  echo "$(canvas 270x480),geq=lum='$heat',$UP,
    $(palette 0:#14111F 50:#2A0F22 100:#7A1A2E 150:#E0483A 190:#FF6B4A 215:#FFA94D 240:#FFD166 255:#FFF3D0)"
}

clip_snowfall() {
  # Three layers of flakes, smaller and slower further away, over a still night scene with pines and drifts.
  local flakes="" layer cell period radius gain seed
  # Sizes are at half resolution: cell, vertical period (= fall per loop), radius, brightness, seed, density.
  for layer in "10 240 0.7 0.6 0 0.8" "16 480 1.1 0.85 20 0.68" "28 720 1.9 1.0 40 0.55"; do
    read -r cell period radius gain seed density <<<"$layer"
    flakes+="st(1,mod(Y-T/6*$period,$period));st(2,floor(X/$cell));st(3,floor(ld(1)/$cell)+$seed);
      st(4,$(rnd 'ld(2)' 'ld(3)'));
      if(gt(ld(4),$density),
        st(5,hypot(mod(X,$cell)-$cell*(0.3+0.4*mod(ld(4)*71.3,1))-$cell*0.15*sin(ld(0)+6.28*ld(4)),
          mod(ld(1),$cell)-$cell*(0.3+0.4*mod(ld(4)*37.9,1))));
        st(9,max(ld(9),$gain*clip($radius+0.6-ld(5),0,1))));"
  done
  local c bg=()
  # Pines: a row of stacked triangles; drifts: two sine ridges of snow.
  local drift1="(0.86+0.025*sin(X/W*6+1)+0.01*sin(X/W*17))" drift2="(0.92+0.02*sin(X/W*4+3))"
  local pine="(0.62+0.14*$(rnd 'floor(X/W*9)' 1)+abs(mod(X/W*9,1)-0.5)*0.32+0.02*mod(Y/H*24,1))"
  for c in 0 1 2; do
    bg[c]="st(1,Y/H);
      if(gt(ld(1),$drift2),lerp($(chan "#C9C4E4" $c),$(chan "#8C86B0" $c),(ld(1)-0.9)*8),
      if(gt(ld(1),$drift1),lerp($(chan "#A9A3C2" $c),$(chan "#6E6894" $c),(ld(1)-0.84)*7),
      if(gt(ld(1),$pine)*lt(ld(1),0.9),$(chan "#171327" $c),
        lerp($(chan "#14111F" $c),$(chan "#3A3566" $c),ld(1)/0.9))))"
  done
  echo "$(canvas 1080x1920 still gbrp),geq=r='${bg[0]}':g='${bg[1]}':b='${bg[2]}',$SHRINK,$STILL[bg];
    $(canvas 270x480),geq=lum='st(0,$PH);st(9,0);$flakes 255*ld(9)',$UP,format=gbrp[snow];
    [bg][snow]blend=all_mode=screen"
}

# --- rendering ---

# Slowest first, so the parallel jobs finish close together.
ALL=(confetti_party neon_tunnel hyperspace ocean_waves retro_grid snowfall kaleidoscope aurora sunset fire
  lava_lamp digital_rain fractal_dreams pixel_city game_of_life)

render() {
  local id=$1 name=${1//_/-} start=$SECONDS
  local graph
  graph=$("clip_$id" "$WORK" | tr -d '\n' | tr -s ' ')
  # One reference frame and no B-frames: a playing clip's decoder then holds two or three pictures of
  # 8 MB instead of eight (the feed plays two or three clips at once), and decodes a little faster.
  # Written under temporary names and moved into place only when both are complete.
  if ffmpeg -nostdin -y -v error -filter_complex "$graph,fps=$FPS,scale=$OW:$OH,format=yuv420p,setsar=1[out]" \
    -map "[out]" -frames:v $FRAMES -an -c:v libx264 -preset medium -crf 28 -pix_fmt yuv420p -threads 4 \
    -x264-params ref=1:bframes=0 \
    -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact -f mp4 "$OUT/$name.mp4.tmp" &&
    # The thumbnail is a frame two seconds in, reduced to its own 256 colours (a third of the bytes, same look).
    ffmpeg -nostdin -y -v error -ss 2 -i "$OUT/$name.mp4.tmp" -frames:v 1 -vf "scale=216:384:flags=lanczos,
      split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=dither=sierra2_4a" \
      -map_metadata -1 -fflags +bitexact -flags:v +bitexact -f image2 -c:v png "$OUT/$name.png.tmp"; then
    mv "$OUT/$name.mp4.tmp" "$OUT/$name.mp4"
    mv "$OUT/$name.png.tmp" "$OUT/$name.png"
    echo "$name: $(stat -c %s "$OUT/$name.mp4") bytes, $((SECONDS - start)) s"
  else
    rm -f "$OUT/$name.mp4.tmp" "$OUT/$name.png.tmp"
    echo "$name: FAILED" >&2
    touch "$WORK/failed-$name"
  fi
}

# The mean colours of the upper and lower half of a clip's first picture, as "#RRGGBB #RRGGBB": its panel
# shows them until that picture is decoded.
first_frame_colours() {
  ffmpeg -nostdin -v error -i "$1" -frames:v 1 -vf "scale=1:2:flags=area,format=rgb24" -f rawvideo - |
    od -An -v -tx1 | tr -d ' \n' | sed -E 's/^(.{6})(.{6}).*/#\1 #\2/' | tr a-f A-F
}

# Writes every clip's first-frame colours into the category table, whose "video" names the clip.
record_first_frames() {
  local table=data/categories.json name pairs=""
  for name in "$@"; do
    [ -f "$OUT/$name.mp4" ] || continue
    pairs+="$OUT/$name.mp4 $(first_frame_colours "$OUT/$name.mp4")"$'\n'
  done
  python3 - "$table" "$pairs" <<'PY'
import json, sys
path, pairs = sys.argv[1], sys.argv[2]
colours = {}
for line in pairs.splitlines():
    video, top, bottom = line.split()
    colours[video] = [top, bottom]
with open(path, encoding="utf-8") as f:
    lines = f.read().split("\n")
# One entry a line: each line of a known clip gets its "firstFrame" (replaced or appended), the rest stays.
out = []
for line in lines:
    for video, pair in colours.items():
        if '"video": "%s"' % video in line:
            entry = json.loads(line.strip().rstrip(","))
            entry["firstFrame"] = pair
            comma = "," if line.rstrip().endswith(",") else ""
            indent = line[: len(line) - len(line.lstrip())]
            line = indent + json.dumps(entry, ensure_ascii=False) + comma
    out.append(line)
with open(path + ".tmp", "w", encoding="utf-8") as f:
    f.write("\n".join(out))
PY
  mv "$table.tmp" "$table"
}

if [ "${1:-}" = "--colours" ]; then
  shift
  names=("$@")
  [ ${#names[@]} -eq 0 ] && names=("${ALL[@]//_/-}")
  record_first_frames "${names[@]}"
  exit 0
fi

wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=("${ALL[@]//_/-}")
for name in "${wanted[@]}"; do
  declare -F "clip_${name//-/_}" >/dev/null || { echo "unknown clip: $name (known: ${ALL[*]//_/-})" >&2; exit 1; }
done
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing (apt-get install ffmpeg)" >&2; exit 1; }
[ -f "$MONO" ] || { echo "font $MONO is missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }

mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for name in "${wanted[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  render "${name//-/_}" &
done
wait
record_first_frames "${wanted[@]}"
if compgen -G "$WORK/failed-*" >/dev/null; then
  echo "failed: $(cd "$WORK" && ls failed-* | sed 's/^failed-//' | tr '\n' ' ')" >&2
  exit 1
fi
