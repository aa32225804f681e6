-- wrk's mixed load on the leaderboard: 80 % reads (half the top ten, half a player's rank with two rows
-- above and below), 20 % score posts with the player's token. Each wrk thread posts for its own slice
-- of the seeded players in turn, so no player posts twice within the server's interval.
local players = tonumber(os.getenv("PLAYERS") or "100000")
local threads = tonumber(os.getenv("THREADS") or "4")
local counter = 0

function setup(thread)
  counter = counter + 1
  thread:set("slice", counter - 1)
end

function init(args)
  math.randomseed(slice * 7919 + 1)
  next_player = slice
  score = 1000000
end

function request()
  local pick = math.random(100)
  if pick <= 40 then
    return wrk.format("GET", "/v2/boards/followers?top=10")
  elseif pick <= 80 then
    local p = math.random(players) - 1
    return wrk.format("GET", "/v2/boards/followers?top=0&around=2&player=p" .. p)
  end
  local p = next_player
  next_player = (next_player + threads) % players
  score = score + 1
  return wrk.format("POST", "/v2/scores",
    {["Authorization"] = "Bearer tok" .. p, ["Content-Type"] = "application/json"},
    '{"board":"followers","score":' .. score .. '}')
end
