-- 200 rounds, each walking the list 0 .. 1,999 once and returning two values: how many of its
-- numbers are even and at least 500 and the sum of all of them; the caller binds both at once
-- and adds them to a total. Exits with the total mod 256.
local function range(low, high)
  local result = {}
  for i = low, high - 1 do result[#result + 1] = i end
  return result
end

local function walk(list)
  local n, s = 0, 0
  for _, h in ipairs(list) do
    if h % 2 == 0 and h >= 500 then n = n + 1 end
    s = s + h
  end
  return n, s
end

local acc = 0
for k = 1, 200 do
  local c, s = walk(range(0, 2000))
  acc = acc + c + s
end
os.exit(acc % 256)
