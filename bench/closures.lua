-- For every k from 1 to 6,000, with half = k // 2: the numbers 0 .. 1,999 whose remainder by k
-- is below half, each multiplied by k plus half, summed; closures that use k and half passed to
-- filter and map, and one that uses nothing of its surroundings passed to fold. Exits with the
-- grand total mod 256.
local function map(f, list)
  local result = {}
  for i = 1, #list do result[i] = f(list[i]) end
  return result
end

local function filter(keep, list)
  local result = {}
  for i = 1, #list do
    if keep(list[i]) then result[#result + 1] = list[i] end
  end
  return result
end

local function fold(f, acc, list)
  for i = 1, #list do acc = f(acc, list[i]) end
  return acc
end

local numbers = {}
for i = 0, 1999 do numbers[#numbers + 1] = i end
local total = 0
for k = 1, 6000 do
  local half = k // 2
  total = total + fold(function(acc, x) return acc + x end, 0,
                       map(function(x) return x * k + half end,
                           filter(function(x) return x % k < half end, numbers)))
end
os.exit(total % 256)
